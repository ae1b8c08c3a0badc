#include "package/zip.hpp"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>

#include "core/paths.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "package/deflate.hpp"
#include "package/temp_file.hpp"

namespace quinzenas::package {

namespace {

std::string libzip_error(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string msg = zip_error_strerror(&err);
    zip_error_fini(&err);
    return msg;
}

// What a failure to open an archive means for the planner, in front of libzip's own words.
std::string open_failure_words(int code) {
    switch (code) {
        case ZIP_ER_NOZIP:
            return "o arquivo nao e um pacote zip, como todo .pptx e .xlsx e: talvez esteja "
                   "corrompido ou seja de outro tipo com a extensao trocada";
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_EOF:
            return "o pacote zip do arquivo esta danificado (cortado ou corrompido): salve-o "
                   "de novo no programa que o criou";
        case ZIP_ER_OPEN:
        case ZIP_ER_NOENT:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
            return "o arquivo nao pode ser lido: talvez esteja aberto em outro programa ou "
                   "sem permissao de leitura";
        default:
            return "o arquivo nao pode ser aberto como pacote zip";
    }
}

struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Answers ZIP_SOURCE_STAT with `given`.
zip_int64_t give_stat(const zip_stat_t& given, void* data, zip_uint64_t len, zip_error_t& error) {
    if (len < sizeof(zip_stat_t)) {
        zip_error_set(&error, ZIP_ER_INVAL, 0);
        return -1;
    }
    std::memcpy(data, &given, sizeof(zip_stat_t));
    return sizeof(zip_stat_t);
}

// A zip source over a part deflated beforehand. It says it holds deflated data of known size and
// CRC, so zip_close copies its bytes as they are instead of compressing them again.
struct DeflatedSource {
    std::shared_ptr<const Deflated> part;
    std::size_t at = 0;
    time_t mtime = 0;
    zip_error_t error;
};

zip_int64_t deflated_source(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<DeflatedSource*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s->at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = static_cast<std::size_t>(
                std::min<zip_uint64_t>(len, s->part->bytes.size() - s->at));
            std::memcpy(data, s->part->bytes.data() + s->at, n);
            s->at += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t st;
            zip_stat_init(&st);
            st.size = s->part->size;
            st.comp_size = s->part->bytes.size();
            st.crc = s->part->crc;
            st.comp_method = ZIP_CM_DEFLATE;
            st.encryption_method = ZIP_EM_NONE;
            st.mtime = s->mtime;
            st.valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                       ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
            return give_stat(st, data, len, s->error);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s->error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

zip_source_t* make_deflated_source(zip_t* z, std::shared_ptr<const Deflated> part, time_t mtime) {
    auto* state = new DeflatedSource{std::move(part), 0, mtime, {}};
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function(z, deflated_source, state);
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
    }
    return src;
}

// A zip source over an entry of another archive, copied as it is: its compressed bytes are read
// from that archive only while libzip writes them, with the sizes, CRC, method, time and file
// attributes the archive gives. libzip's own source for that (zip_source_zip) stays registered with
// the archive it reads from until it is freed, and freeing one looks for it among all the others: a
// template of 300,000 entries spent most of its run there.
struct CopiedSource {
    zip_t* from;
    zip_uint64_t index;
    zip_stat_t stat;                   // what of the entry's stat a copy has
    zip_file_attributes_t attributes;  // the system it was made on and its file attributes
    zip_file_t* file = nullptr;
    zip_error_t error;
};

constexpr zip_uint64_t COPIED_STAT = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_MTIME |
                                     ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                                     ZIP_STAT_ENCRYPTION_METHOD;

zip_int64_t copied_source(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<CopiedSource*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s->file = zip_fopen_index(s->from, s->index, ZIP_FL_COMPRESSED);
            if (!s->file) {
                zip_error_set(&s->error, zip_error_code_zip(zip_get_error(s->from)),
                              zip_error_code_system(zip_get_error(s->from)));
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_int64_t n = zip_fread(s->file, data, len);
            if (n < 0) {
                zip_error_set(&s->error, zip_error_code_zip(zip_file_get_error(s->file)),
                              zip_error_code_system(zip_file_get_error(s->file)));
            }
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            zip_fclose(s->file);
            s->file = nullptr;
            return 0;
        case ZIP_SOURCE_STAT:
            return give_stat(s->stat, data, len, s->error);
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
            if (len < sizeof(zip_file_attributes_t)) {
                zip_error_set(&s->error, ZIP_ER_INVAL, 0);
                return -1;
            }
            std::memcpy(data, &s->attributes, sizeof(zip_file_attributes_t));
            return sizeof(zip_file_attributes_t);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s->error, data, len);
        case ZIP_SOURCE_FREE:
            if (s->file) zip_fclose(s->file);
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR,
                                                  ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// A source for `out` of the entry `index` of `from`, which `st` describes, or nullptr (the error
// in `out`).
zip_source_t* make_copied_source(zip_t* out, zip_t* from, zip_uint64_t index,
                                 const zip_stat_t& st) {
    auto* state = new CopiedSource{from, index, {}, {}, nullptr, {}};
    zip_error_init(&state->error);
    zip_stat_init(&state->stat);
    state->stat.size = st.size;
    state->stat.comp_size = st.comp_size;
    state->stat.mtime = st.mtime;
    state->stat.crc = st.crc;
    state->stat.comp_method = st.comp_method;
    state->stat.encryption_method = st.encryption_method;
    state->stat.valid = st.valid & COPIED_STAT;
    zip_file_attributes_init(&state->attributes);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_source_t* src = nullptr;
    if (zip_file_get_external_attributes(from, index, 0, &system, &attributes) != 0) {
        zip_error_set(zip_get_error(out), zip_error_code_zip(zip_get_error(from)),
                      zip_error_code_system(zip_get_error(from)));
    } else {
        state->attributes.valid =
            ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        state->attributes.host_system = system;
        state->attributes.external_file_attributes = attributes;
        src = zip_source_function(out, copied_source, state);
    }
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
    }
    return src;
}

// The archive being written, which goes straight into the temporary file: libzip, given a file
// name, would write a temporary file of its own beside it (under a random name) and rename that.
// libzip writes each entry's header and data, then goes back to write the header again and on to
// the end; every such seek of the file's stream would write out what the stream holds and read
// the block it lands in. So what is written gathers here first, in one block that a seek inside
// it only moves within, and goes into the file a block at a time.
struct FileTarget {
    std::FILE* file;
    zip_error_t error;
    std::string held;  // the bytes from `held_at` on, not in the file yet
    std::uint64_t held_at = 0;
    std::uint64_t at = 0;        // where the next write goes
    std::uint64_t file_at = 0;   // the position of the file's stream
    std::uint64_t file_end = 0;  // how much the file holds
};

// The most a target holds before writing it out.
constexpr std::size_t HELD_WRITE_BYTES = std::size_t{1} << 18;

// Writes out what `t` holds; false, with errno set, when that fails.
bool write_held(FileTarget& t) {
    if (t.held.empty()) return true;
    if (t.file_at != t.held_at) {
        if (seek_file(t.file, static_cast<std::int64_t>(t.held_at), SEEK_SET) != 0) return false;
        t.file_at = t.held_at;
    }
    if (std::fwrite(t.held.data(), 1, t.held.size(), t.file) != t.held.size()) return false;
    t.held_at += t.held.size();
    t.file_at = t.held_at;
    t.file_end = std::max(t.file_end, t.held_at);
    t.held.clear();
    return true;
}

zip_int64_t file_target(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* t = static_cast<FileTarget*>(state);
    switch (cmd) {
        case ZIP_SOURCE_STAT:  // a new archive: there is nothing to read first
            zip_error_set(&t->error, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:  // the temporary file goes with the failure
        case ZIP_SOURCE_REMOVE:
            return 0;
        case ZIP_SOURCE_WRITE: {
            if (t->at < t->held_at || t->at > t->held_at + t->held.size()) {
                if (!write_held(*t)) {
                    zip_error_set(&t->error, ZIP_ER_WRITE, errno);
                    return -1;
                }
                t->held_at = t->at;
            }
            if (t->held.capacity() < HELD_WRITE_BYTES) t->held.reserve(HELD_WRITE_BYTES);
            const std::size_t from = static_cast<std::size_t>(t->at - t->held_at);
            const std::size_t n = static_cast<std::size_t>(len);
            t->held.replace(from, std::min(n, t->held.size() - from), static_cast<char*>(data), n);
            t->at += n;
            if (t->held.size() >= HELD_WRITE_BYTES && !write_held(*t)) {
                zip_error_set(&t->error, ZIP_ER_WRITE, errno);
                return -1;
            }
            return static_cast<zip_int64_t>(len);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &t->error);
            if (!args) return -1;
            const std::uint64_t end = std::max(t->file_end, t->held_at + t->held.size());
            std::int64_t to = args->offset;
            if (args->whence == SEEK_CUR) to += static_cast<std::int64_t>(t->at);
            if (args->whence == SEEK_END) to += static_cast<std::int64_t>(end);
            if ((args->whence != SEEK_SET && args->whence != SEEK_CUR &&
                 args->whence != SEEK_END) ||
                to < 0) {
                zip_error_set(&t->error, ZIP_ER_INVAL, 0);
                return -1;
            }
            t->at = static_cast<std::uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(t->at);
        case ZIP_SOURCE_COMMIT_WRITE:
            if (!write_held(*t) || std::fflush(t->file) != 0) {
                zip_error_set(&t->error, ZIP_ER_WRITE, errno);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&t->error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&t->error);
            delete t;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // zip_open_from_source also asks for what reading an archive takes, though a new
            // one is never read.
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK,
                ZIP_SOURCE_TELL, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, -1);
        default:
            zip_error_set(&t->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// A new archive written into `file`.
ZipHandle open_zip_target(std::FILE* file, const std::string& path) {
    zip_error_t error;
    zip_error_init(&error);
    auto* state = new FileTarget{file, {}, {}, 0, 0, 0, 0};
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function_create(file_target, state, &error);
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
    }
    zip_t* z = src ? zip_open_from_source(src, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!z) {
        if (src) zip_source_free(src);
        const std::string words = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error("nao foi possivel criar " + path + ": " + words);
    }
    zip_error_fini(&error);
    return ZipHandle(z);
}

// An archive read through libzip's own source over its file (which decides, as zip_open does,
// whether there is a file to read), with the block last read kept here: libzip reads each entry
// in small pieces at places it seeks to, and the file source makes a system call of every seek
// and of every question about its position, seven for each entry a deck copies.
struct ReadCache {
    zip_source_t* file;
    std::string block;  // the bytes of the file from `block_at` on
    std::uint64_t block_at = 0;
    std::uint64_t at = 0;    // where the next read starts
    std::uint64_t size = 0;  // of the file, known once open
    zip_error_t error;
};

// The most read from the file at a time.
constexpr std::size_t READ_BLOCK_BYTES = std::size_t{1} << 16;

zip_int64_t fail_as(ReadCache& c) {
    zip_error_set(&c.error, zip_error_code_zip(zip_source_error(c.file)),
                  zip_error_code_system(zip_source_error(c.file)));
    return -1;
}

zip_int64_t read_cache(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* c = static_cast<ReadCache*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN: {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_source_open(c->file) < 0) return fail_as(*c);
            if (zip_source_stat(c->file, &st) < 0) {
                fail_as(*c);
                zip_source_close(c->file);
                return -1;
            }
            c->size = st.size;
            c->at = 0;
            c->block.clear();
            return 0;
        }
        case ZIP_SOURCE_READ: {
            auto* out = static_cast<char*>(data);
            std::uint64_t done = 0;
            while (done < len && c->at < c->size) {
                if (c->at < c->block_at || c->at >= c->block_at + c->block.size()) {
                    c->block.resize(READ_BLOCK_BYTES);
                    if (zip_source_seek(c->file, static_cast<zip_int64_t>(c->at), SEEK_SET) < 0) {
                        return fail_as(*c);
                    }
                    const zip_int64_t n =
                        zip_source_read(c->file, c->block.data(), c->block.size());
                    if (n < 0) return fail_as(*c);
                    c->block.resize(static_cast<std::size_t>(n));
                    c->block_at = c->at;
                    if (n == 0) break;
                }
                const auto from = static_cast<std::size_t>(c->at - c->block_at);
                const auto n = static_cast<std::size_t>(
                    std::min<std::uint64_t>(len - done, c->block.size() - from));
                std::copy_n(c->block.data() + from, n, out + done);
                done += n;
                c->at += n;
            }
            return static_cast<zip_int64_t>(done);
        }
        case ZIP_SOURCE_CLOSE:
            c->block.clear();
            return zip_source_close(c->file) < 0 ? fail_as(*c) : 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to =
                zip_source_seek_compute_offset(c->at, c->size, data, len, &c->error);
            if (to < 0) return -1;
            c->at = static_cast<std::uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(c->at);
        case ZIP_SOURCE_STAT: {
            if (len < sizeof(zip_stat_t)) {
                zip_error_set(&c->error, ZIP_ER_INVAL, 0);
                return -1;
            }
            return zip_source_stat(c->file, static_cast<zip_stat_t*>(data)) < 0
                       ? fail_as(*c)
                       : static_cast<zip_int64_t>(sizeof(zip_stat_t));
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&c->error, data, len);
        case ZIP_SOURCE_FREE:
            zip_source_free(c->file);
            zip_error_fini(&c->error);
            delete c;
            return 0;
        case ZIP_SOURCE_ACCEPT_EMPTY:  // an empty file is no archive, as the file source says
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_SEEKABLE |
                   zip_source_make_command_bitmap(ZIP_SOURCE_ACCEPT_EMPTY, -1);
        default:
            zip_error_set(&c->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

void ZipDiscard::operator()(zip_t* z) const { zip_discard(z); }

ZipReader open_zip(const std::string& path) {
    // As zip_open does, with the block cache between the archive and a regular file (whatever
    // else the path names is left to libzip's own source, which refuses it).
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* file =
        zip_source_file_create(core::system_path_utf8(path).c_str(), 0, -1, &error);
    std::error_code ec;
    zip_source_t* src = file;
    if (file && std::filesystem::is_regular_file(core::system_path(path), ec)) {
        auto* cache = new ReadCache{file, {}, 0, 0, 0, {}};
        zip_error_init(&cache->error);
        src = zip_source_function_create(read_cache, cache, &error);
        if (!src) {
            zip_source_free(file);
            zip_error_fini(&cache->error);
            delete cache;
        }
    }
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!z && src) zip_source_free(src);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!z) {
        throw std::runtime_error(open_failure_words(code) + ": nao foi possivel abrir " + path +
                                 ": " + libzip_error(code));
    }
    return ZipReader{path, ZipHandle(z)};
}

std::vector<std::string> entry_names(const ZipReader& z) {
    zip_int64_t n = zip_get_num_entries(z.zip.get(), 0);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z.zip.get(), static_cast<zip_uint64_t>(i), 0);
        if (!name) throw std::runtime_error("entrada sem nome em " + z.path);
        names.emplace_back(name);
    }
    return names;
}

std::optional<std::uint64_t> find_entry(const ZipReader& z, const std::string& name) {
    zip_int64_t i = zip_name_locate(z.zip.get(), name.c_str(), 0);
    if (i < 0) return std::nullopt;
    return static_cast<std::uint64_t>(i);
}

namespace {

// Inflates an entry piece by piece, handing each piece to `on_chunk` (when given). Returns the
// entry's name as messages quote it and whether what inflated matched the size and the CRC the
// archive gives; throws when the entry cannot be read at all or claims more than `max_bytes`.
struct Inflated {
    std::string name;
    bool intact = false;
    std::string detail;  // libzip's words when not intact
};
// What the archive says of an entry.
zip_stat_t stat_entry(const ZipReader& z, std::uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.zip.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        throw std::runtime_error("entrada ilegivel em " + z.path + ": " +
                                 zip_strerror(z.zip.get()));
    }
    return st;
}

Inflated inflate_entry(const ZipReader& z, std::uint64_t index, const zip_stat_t& st,
                       std::uint64_t max_bytes,
                       const std::function<void(std::string_view chunk)>& on_chunk) {
    Inflated out{core::quote(st.name ? st.name : "?"), false, {}};
    if (st.size > max_bytes) {
        throw std::runtime_error("parte grande demais em " + z.path + ": " + out.name +
                                 " diz ter " + std::to_string(st.size) + " bytes, mais que os " +
                                 std::to_string(max_bytes) + " que uma parte assim pode ter");
    }
    std::unique_ptr<zip_file_t, ZipFileClose> f(zip_fopen_index(z.zip.get(), index, 0));
    if (!f) {
        throw std::runtime_error("nao foi possivel ler " + out.name + " em " + z.path + ": " +
                                 zip_strerror(z.zip.get()));
    }
    // The size is only claimed by the archive: what inflates must match it, and never exceed it.
    char chunk[1 << 16];
    zip_uint64_t total = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(f.get(), chunk, sizeof chunk)) > 0) {
        total += static_cast<zip_uint64_t>(n);
        if (total > st.size) break;
        if (on_chunk) on_chunk(std::string_view(chunk, static_cast<size_t>(n)));
    }
    // libzip checks the CRC when it reaches the end of the entry.
    out.intact = n == 0 && total == st.size;
    if (!out.intact) out.detail = zip_file_strerror(f.get());
    return out;
}

}  // namespace

void read_entry_chunks(const ZipReader& z, std::uint64_t index,
                       const std::function<void(std::string_view chunk)>& on_chunk,
                       std::uint64_t max_bytes) {
    const Inflated r = inflate_entry(z, index, stat_entry(z, index), max_bytes, on_chunk);
    if (!r.intact) {
        throw std::runtime_error("entrada corrompida em " + z.path + ": " + r.name + " (" +
                                 r.detail + ")");
    }
}

std::string read_entry(const ZipReader& z, std::uint64_t index, std::uint64_t max_bytes) {
    std::string data;
    read_entry_chunks(
        z, index, [&](std::string_view chunk) { data += chunk; }, max_bytes);
    return data;
}

std::string read_entry(const ZipReader& z, const std::string& name, std::uint64_t max_bytes) {
    std::optional<std::uint64_t> i = find_entry(z, name);
    if (!i) throw std::runtime_error("parte ausente em " + z.path + ": " + core::quote(name));
    return read_entry(z, *i, max_bytes);
}

namespace {

void verify_entry(const ZipReader& z, std::uint64_t index, const zip_stat_t& st) {
    const Inflated r =
        inflate_entry(z, index, st, std::numeric_limits<std::uint64_t>::max(), nullptr);
    if (!r.intact) {
        throw core::Stop("a parte " + r.name + " de " + z.path +
                         " esta danificada (seus dados nao conferem com o tamanho ou o codigo de "
                         "verificacao CRC gravados no pacote): abra o arquivo no programa que o "
                         "criou e salve-o de novo.");
    }
}

}  // namespace

void verify_entry(const ZipReader& z, std::uint64_t index) {
    verify_entry(z, index, stat_entry(z, index));
}

void write_zip_atomically(const std::string& out_path, const ZipReader& source, std::size_t count,
                          const OutEntryAt& entry_at) {
    TempFile tmp(out_path);
    ZipHandle out = open_zip_target(tmp.file, tmp.path);
    const time_t now = std::time(nullptr);
    for (std::size_t at = 0; at < count; ++at) {
        const OutEntry e = entry_at(at);
        if (!e.copy_from && !e.deflated) {
            core::internal_error("a entrada " + e.name + " nao tem conteudo");
        }
        zip_source_t* src = nullptr;
        if (e.copy_from) {
            // Copied as it is: checked first.
            const zip_stat_t st = stat_entry(source, *e.copy_from);
            verify_entry(source, *e.copy_from, st);
            src = make_copied_source(out.get(), source.zip.get(), *e.copy_from, st);
        } else {
            src = make_deflated_source(out.get(), e.deflated, now);
        }
        if (!src) {
            throw std::runtime_error("falha ao preparar " + e.name + ": " +
                                     zip_strerror(out.get()));
        }
        const zip_int64_t index = zip_file_add(out.get(), e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            throw std::runtime_error("falha ao adicionar " + e.name + ": " +
                                     zip_strerror(out.get()));
        }
        // Copied and deflated entries keep their compressed bytes: given no compression method,
        // zip_close does not inflate and deflate them again.
    }
    if (zip_close(out.get()) != 0) {
        // A write of the file that failed (a full disk) says so in words a planner can act on.
        zip_error_t* error = zip_get_error(out.get());
        if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
            fail_to_write(tmp, out_path, zip_error_code_system(error));
        }
        throw std::runtime_error("falha ao gravar " + out_path + ": " + zip_strerror(out.get()));
    }
    static_cast<void>(out.release());  // zip_close freed it
    replace_with(tmp, out_path);
}

namespace {

struct ZipSourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using ZipSourceHandle = std::unique_ptr<zip_source_t, ZipSourceFree>;

// 2000-01-01 00:00 UTC: a date every zip program can write as its own, whatever the time zone.
constexpr time_t MEMORY_ENTRY_TIME = 946684800;

[[noreturn]] void fail_in_memory(const std::string& what, zip_error_t* error) {
    throw std::runtime_error("falha ao montar um pacote zip na memoria (" + what +
                             "): " + zip_error_strerror(error));
}

}  // namespace

std::string zip_in_memory(const std::vector<MemoryEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    ZipSourceHandle buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) fail_in_memory("buffer", &error);
    // The archive frees its source when it closes; the buffer is kept to be read afterwards.
    zip_source_keep(buffer.get());
    ZipHandle archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(buffer.get());  // the reference the archive would have taken
        fail_in_memory("abrir", &error);
    }
    for (const MemoryEntry& e : entries) {
        zip_source_t* src = zip_source_buffer(archive.get(), e.content.data(), e.content.size(), 0);
        if (!src) fail_in_memory(e.name, zip_get_error(archive.get()));
        const zip_int64_t index =
            zip_file_add(archive.get(), e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            fail_in_memory(e.name, zip_get_error(archive.get()));
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive.get(), at, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_mtime(archive.get(), at, MEMORY_ENTRY_TIME, 0) != 0) {
            fail_in_memory(e.name, zip_get_error(archive.get()));
        }
    }
    if (zip_close(archive.get()) != 0) fail_in_memory("fechar", zip_get_error(archive.get()));
    static_cast<void>(archive.release());  // zip_close freed it

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer.get()) != 0) {
        fail_in_memory("ler", zip_source_error(buffer.get()));
    }
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), st.size);
    zip_source_close(buffer.get());
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) {
        fail_in_memory("ler", zip_source_error(buffer.get()));
    }
    return bytes;
}

}  // namespace quinzenas::package
