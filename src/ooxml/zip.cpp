#include "ooxml/zip.hpp"

#include <zip.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "core/paths.hpp"
#include "ooxml/deflate.hpp"

namespace quinzenas::ooxml {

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
            if (len < sizeof(zip_stat_t)) {
                zip_error_set(&s->error, ZIP_ER_INVAL, 0);
                return -1;
            }
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = s->part->size;
            st->comp_size = s->part->bytes.size();
            st->crc = s->part->crc;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->mtime = s->mtime;
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                        ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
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

#ifdef _WIN32

// The temporary file of a save: removed unless the save got as far as renaming it.
struct TempFile {
    std::string path;
    ~TempFile() {
        if (!path.empty()) DeleteFileW(core::system_path(path).c_str());
    }
};

// A new empty file beside the output, under a name no other file has.
TempFile make_temp_beside(const std::string& out_path) {
    const std::string dir = core::utf8_of(core::path_from_utf8(out_path).parent_path());
    const unsigned long long seed = GetTickCount64() * 131 + GetCurrentProcessId();
    for (unsigned long long attempt = 0; attempt < 1000; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".quinzenas-salvando-%06llx",
                      (seed + attempt * 7919) & 0xFFFFFFull);
        const std::string p = core::join_path(dir, name);
        HANDLE h = CreateFileW(core::system_path(p).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return TempFile{p};
        }
        const DWORD e = GetLastError();
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir +
                                     ": " + core::windows_error(e));
        }
    }
    throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir);
}

// True when `path` is a file (not a folder) that is not marked read-only.
bool is_writable_file(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(core::system_path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// Puts the finished temporary file in the place of the output, replacing it in one step, once
// its bytes are on the disk: a power cut leaves the earlier output or the new one, whole. An
// output that another program holds open (a presentation program showing it) cannot be
// replaced: Windows refuses with a sharing violation or, for a rename, with access denied.
void replace_with(const std::string& tmp_path, const std::string& out_path) {
    HANDLE h = CreateFileW(core::system_path(tmp_path).c_str(), GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 core::windows_error(GetLastError()));
    }
    const BOOL flushed = FlushFileBuffers(h);
    const DWORD flush_error = GetLastError();
    CloseHandle(h);
    if (!flushed) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 core::windows_error(flush_error));
    }
    if (MoveFileExW(core::system_path(tmp_path).c_str(), core::system_path(out_path).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return;
    }
    const DWORD e = GetLastError();
    if ((e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED) && is_writable_file(out_path)) {
        throw std::runtime_error(
            "o arquivo " + out_path +
            " esta aberto em outro programa; feche-o e rode de novo: " + core::windows_error(e));
    }
    throw std::runtime_error("nao foi possivel gravar " + out_path + ": " + core::windows_error(e));
}

#else

// The temporary file of a save: removed unless the save got as far as renaming it.
struct TempFile {
    std::string path;
    ~TempFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

TempFile make_temp_beside(const std::string& out_path) {
    std::filesystem::path dir = std::filesystem::path(out_path).parent_path();
    std::string pattern = (dir / ".quinzenas-salvando-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir.string() +
                                 ": " + std::strerror(errno));
    }
    ::close(fd);
    return TempFile{pattern};
}

// Flushes the file or folder at `path` to the disk; `what` names it in the error.
void sync_path(const std::string& path, int flags, const std::string& what) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("nao foi possivel gravar " + what + ": " + std::strerror(errno));
    }
    // A file system that cannot flush a folder says EINVAL; there is nothing more to do then.
    const int rc = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    if (rc != 0 && !(e == EINVAL && (flags & O_DIRECTORY))) {
        throw std::runtime_error("nao foi possivel gravar " + what + ": " + std::strerror(e));
    }
}

// Gives the finished temporary file the permissions a new file gets, flushes it to the disk and
// renames it over the output in one step, then flushes the folder so that the new name is on the
// disk too: a power cut leaves the earlier output or the new one, whole.
void replace_with(const std::string& tmp_path, const std::string& out_path) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(tmp_path.c_str(), 0666 & ~mask) != 0) {
        throw std::runtime_error("nao foi possivel ajustar as permissoes de " + tmp_path + ": " +
                                 std::strerror(errno));
    }
    sync_path(tmp_path, O_RDONLY, out_path);
    if (std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 std::strerror(errno));
    }
    std::filesystem::path dir = std::filesystem::path(out_path).parent_path();
    sync_path(dir.empty() ? "." : dir.string(), O_RDONLY | O_DIRECTORY, out_path);
}

#endif

}  // namespace

void ZipDiscard::operator()(zip_t* z) const { zip_discard(z); }

ZipReader open_zip(const std::string& path) {
    int code = 0;
    zip_t* z = zip_open(core::system_path_utf8(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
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

void read_entry_chunks(const ZipReader& z, std::uint64_t index,
                       const std::function<void(std::string_view chunk)>& on_chunk) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.zip.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        throw std::runtime_error("entrada ilegivel em " + z.path + ": " +
                                 zip_strerror(z.zip.get()));
    }
    const std::string name = st.name ? st.name : "?";
    if (st.size > MAX_ENTRY_BYTES) {
        throw std::runtime_error("entrada grande demais em " + z.path + ": " + name);
    }
    std::unique_ptr<zip_file_t, ZipFileClose> f(zip_fopen_index(z.zip.get(), index, 0));
    if (!f) {
        throw std::runtime_error("nao foi possivel ler " + name + " em " + z.path + ": " +
                                 zip_strerror(z.zip.get()));
    }
    // The size is only claimed by the archive: what inflates must match it, and never exceed it.
    char chunk[1 << 16];
    zip_uint64_t total = 0;
    zip_int64_t n = 0;
    while ((n = zip_fread(f.get(), chunk, sizeof chunk)) > 0) {
        total += static_cast<zip_uint64_t>(n);
        if (total > st.size) break;
        on_chunk(std::string_view(chunk, static_cast<size_t>(n)));
    }
    // libzip checks the CRC when it reaches the end of the entry.
    if (n != 0 || total != st.size) {
        throw std::runtime_error("entrada corrompida em " + z.path + ": " + name + " (" +
                                 zip_file_strerror(f.get()) + ")");
    }
}

std::string read_entry(const ZipReader& z, std::uint64_t index) {
    std::string data;
    read_entry_chunks(z, index, [&](std::string_view chunk) { data += chunk; });
    return data;
}

std::string read_entry(const ZipReader& z, const std::string& name) {
    std::optional<std::uint64_t> i = find_entry(z, name);
    if (!i) throw std::runtime_error("parte ausente em " + z.path + ": " + name);
    return read_entry(z, *i);
}

void write_zip_atomically(const std::string& out_path, const ZipReader& source,
                          const std::vector<OutEntry>& entries) {
    TempFile tmp = make_temp_beside(out_path);
    int code = 0;
    ZipHandle out(zip_open(core::system_path_utf8(tmp.path).c_str(), ZIP_TRUNCATE, &code));
    if (!out) {
        throw std::runtime_error("nao foi possivel criar " + tmp.path + ": " + libzip_error(code));
    }
    const time_t now = std::time(nullptr);
    for (const OutEntry& e : entries) {
        zip_source_t* src =
            e.copy_from  ? zip_source_zip(out.get(), source.zip.get(), *e.copy_from, 0, 0, -1)
            : e.deflated ? make_deflated_source(out.get(), e.deflated, now)
                         : zip_source_buffer(out.get(), e.data.data(), e.data.size(), 0);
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
        // Copied and deflated entries keep their compressed bytes (given a compression method,
        // zip_close would inflate and deflate them again); the others get the usual deflate
        // level (libzip would otherwise take the slowest).
        if (!e.copy_from && !e.deflated &&
            zip_set_file_compression(out.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(DEFLATE_LEVEL)) != 0) {
            throw std::runtime_error("falha ao preparar " + e.name + ": " +
                                     zip_strerror(out.get()));
        }
    }
    if (zip_close(out.get()) != 0) {
        throw std::runtime_error("falha ao gravar " + out_path + ": " + zip_strerror(out.get()));
    }
    out.release();  // zip_close freed it
    replace_with(tmp.path, out_path);
    tmp.path.clear();
}

}  // namespace quinzenas::ooxml
