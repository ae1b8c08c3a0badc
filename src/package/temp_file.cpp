#include "package/temp_file.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/paths.hpp"

namespace quinzenas::package {

namespace {

// Room of the file's buffer: the archive is written in runs of a few bytes (headers) and of
// whole parts.
constexpr std::size_t FILE_BUFFER_BYTES = std::size_t{1} << 16;

}  // namespace

#ifdef _WIN32

TempFile::TempFile(const std::string& out_path) {
    const std::string dir = core::utf8_of(core::path_from_utf8(out_path).parent_path());
    const unsigned long long seed = GetTickCount64() * 131 + GetCurrentProcessId();
    for (unsigned long long attempt = 0; attempt < 1000; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".quinzenas-salvando-%06llx",
                      (seed + attempt * 7919) & 0xFFFFFFull);
        const std::string p = core::join_path(dir, name);
        HANDLE h = CreateFileW(core::system_path(p).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
            throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir +
                                     ": " + core::windows_error(e));
        }
        path = p;
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
        if (fd < 0) {
            CloseHandle(h);
        } else {
            file = _fdopen(fd, "w+b");
            if (!file) _close(fd);
        }
        if (!file) {
            throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir +
                                     ": " + std::strerror(errno));
        }
        std::setvbuf(file, nullptr, _IOFBF, FILE_BUFFER_BYTES);
        return;
    }
    throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir);
}

TempFile::~TempFile() {
    if (file) std::fclose(file);
    if (!path.empty()) DeleteFileW(core::system_path(path).c_str());
}

int seek_file(std::FILE* file, std::int64_t offset, int whence) {
    return _fseeki64(file, offset, whence);
}

std::int64_t tell_file(std::FILE* file) { return _ftelli64(file); }

namespace {

// True when `path` is a file (not a folder) that is not marked read-only.
bool is_writable_file(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(core::system_path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

}  // namespace

// An output that another program holds open (a presentation program showing it) cannot be
// replaced: Windows refuses with a sharing violation or, for a rename, with access denied.
void replace_with(TempFile& tmp, const std::string& out_path) {
    std::FILE* f = tmp.file;
    tmp.file = nullptr;
    const bool written = std::fflush(f) == 0;
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    const BOOL flushed = written && FlushFileBuffers(h);
    const DWORD flush_error = GetLastError();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 std::strerror(errno));
    }
    if (!flushed) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 core::windows_error(flush_error));
    }
    if (MoveFileExW(core::system_path(tmp.path).c_str(), core::system_path(out_path).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        tmp.path.clear();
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

TempFile::TempFile(const std::string& out_path) {
    std::filesystem::path dir = std::filesystem::path(out_path).parent_path();
    std::string pattern = (dir / ".quinzenas-salvando-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir.string() +
                                 ": " + std::strerror(errno));
    }
    path = pattern;
    file = ::fdopen(fd, "w+b");
    if (!file) {
        const int e = errno;
        ::close(fd);
        throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir.string() +
                                 ": " + std::strerror(e));
    }
    std::setvbuf(file, nullptr, _IOFBF, FILE_BUFFER_BYTES);
}

TempFile::~TempFile() {
    if (file) std::fclose(file);
    if (!path.empty()) ::unlink(path.c_str());
}

int seek_file(std::FILE* file, std::int64_t offset, int whence) {
    return ::fseeko(file, static_cast<off_t>(offset), whence);
}

std::int64_t tell_file(std::FILE* file) { return ::ftello(file); }

namespace {

// Flushes the folder `dir` to the disk. A file system that cannot flush a folder says EINVAL;
// there is nothing more to do then.
void sync_folder(const std::string& dir, const std::string& out_path) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 std::strerror(errno));
    }
    const int rc = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    if (rc != 0 && e != EINVAL) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " + std::strerror(e));
    }
}

}  // namespace

void replace_with(TempFile& tmp, const std::string& out_path) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    std::FILE* f = tmp.file;
    tmp.file = nullptr;
    const int fd = ::fileno(f);
    if (::fchmod(fd, 0666 & ~mask) != 0) {
        const int e = errno;
        std::fclose(f);
        throw std::runtime_error("nao foi possivel ajustar as permissoes de " + tmp.path + ": " +
                                 std::strerror(e));
    }
    const bool written = std::fflush(f) == 0 && ::fsync(fd) == 0;
    const int e = errno;
    if (std::fclose(f) != 0 || !written) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 std::strerror(written ? errno : e));
    }
    if (std::rename(tmp.path.c_str(), out_path.c_str()) != 0) {
        throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                 std::strerror(errno));
    }
    tmp.path.clear();
    std::filesystem::path dir = std::filesystem::path(out_path).parent_path();
    sync_folder(dir.empty() ? "." : dir.string(), out_path);
}

#endif

}  // namespace quinzenas::package
