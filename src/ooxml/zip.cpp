#include "ooxml/zip.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace quinzenas {

namespace {

std::string libzip_error(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string msg = zip_error_strerror(&err);
    zip_error_fini(&err);
    return msg;
}

struct ZipFileClose {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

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
        throw std::runtime_error("nao foi possivel criar um arquivo temporario em " +
                                 dir.string() + ": " + std::strerror(errno));
    }
    ::close(fd);
    return TempFile{pattern};
}

}  // namespace

ZipReader open_zip(const std::string& path) {
    int code = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) throw std::runtime_error("nao foi possivel abrir " + path + ": " + libzip_error(code));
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

std::optional<zip_uint64_t> find_entry(const ZipReader& z, const std::string& name) {
    zip_int64_t i = zip_name_locate(z.zip.get(), name.c_str(), 0);
    if (i < 0) return std::nullopt;
    return static_cast<zip_uint64_t>(i);
}

std::string read_entry(const ZipReader& z, zip_uint64_t index) {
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
    // The size is only claimed by the archive: grow with what inflates rather than trusting it.
    std::string data;
    data.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, 16u << 20)));
    char chunk[1 << 16];
    zip_int64_t n = 0;
    while ((n = zip_fread(f.get(), chunk, sizeof chunk)) > 0) {
        if (data.size() + static_cast<size_t>(n) > st.size) break;
        data.append(chunk, static_cast<size_t>(n));
    }
    // libzip checks the CRC when it reaches the end of the entry.
    if (n != 0 || data.size() != st.size) {
        throw std::runtime_error("entrada corrompida em " + z.path + ": " + name + " (" +
                                 zip_file_strerror(f.get()) + ")");
    }
    return data;
}

std::string read_entry(const ZipReader& z, const std::string& name) {
    std::optional<zip_uint64_t> i = find_entry(z, name);
    if (!i) throw std::runtime_error("parte ausente em " + z.path + ": " + name);
    return read_entry(z, *i);
}

void write_zip_atomically(const std::string& out_path, const ZipReader& source,
                          const std::vector<OutEntry>& entries) {
    TempFile tmp = make_temp_beside(out_path);
    int code = 0;
    ZipHandle out(zip_open(tmp.path.c_str(), ZIP_TRUNCATE, &code));
    if (!out) {
        throw std::runtime_error("nao foi possivel criar " + tmp.path + ": " +
                                 libzip_error(code));
    }
    for (const OutEntry& e : entries) {
        zip_source_t* src =
            e.copy_from
                ? zip_source_zip(out.get(), source.zip.get(), *e.copy_from, 0, 0, -1)
                : zip_source_buffer(out.get(), e.data.data(), e.data.size(), 0);
        if (!src) {
            throw std::runtime_error("falha ao preparar " + e.name + ": " +
                                     zip_strerror(out.get()));
        }
        if (zip_file_add(out.get(), e.name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            throw std::runtime_error("falha ao adicionar " + e.name + ": " +
                                     zip_strerror(out.get()));
        }
    }
    if (zip_close(out.get()) != 0) {
        throw std::runtime_error("falha ao gravar " + out_path + ": " + zip_strerror(out.get()));
    }
    out.release();  // zip_close freed it
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(tmp.path.c_str(), 0666 & ~mask);
    if (std::rename(tmp.path.c_str(), out_path.c_str()) != 0) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 std::strerror(errno));
    }
    tmp.path.clear();
}

}  // namespace quinzenas
