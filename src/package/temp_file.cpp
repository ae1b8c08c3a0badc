#include "package/temp_file.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "core/exit_lock.hpp"
#include "core/paths.hpp"

namespace quinzenas::package {

namespace {

// Room of the file's buffer: the archive is written in runs of a few bytes (headers) and of
// whole parts.
constexpr std::size_t FILE_BUFFER_BYTES = std::size_t{1} << 16;

// Letters and digits of the six that end a temporary file's name.
constexpr std::string_view NAME_LETTERS =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t NAME_SUFFIX_LENGTH = 6;

// Names tried before giving up on finding a free one.
constexpr int NAME_ATTEMPTS = 100;

// A name this program gives its temporary files, and no other.
bool is_temp_name(std::string_view name) {
    const std::string_view prefix = TEMP_FILE_PREFIX;
    if (name.size() != prefix.size() + NAME_SUFFIX_LENGTH || !name.starts_with(prefix)) {
        return false;
    }
    return name.substr(prefix.size()).find_first_not_of(NAME_LETTERS) == std::string_view::npos;
}

// A new temporary file's name, not yet checked against the folder.
std::string new_temp_name() {
    static std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, NAME_LETTERS.size() - 1);
    std::string name = TEMP_FILE_PREFIX;
    for (std::size_t i = 0; i < NAME_SUFFIX_LENGTH; ++i) name += NAME_LETTERS[pick(random)];
    return name;
}

// The folder of `out_path`, as the planner is shown it.
std::string folder_of(const std::string& out_path) {
    const std::string dir = core::utf8_of(core::path_from_utf8(out_path).parent_path());
    return dir.empty() ? "." : dir;
}

[[noreturn]] void fail_disk_full(const std::string& dir, const std::string& out_path) {
    throw std::runtime_error(
        "o disco esta cheio: nao ha espaco livre (ou acabou a cota do seu "
        "usuario) no disco da pasta " +
        dir + ", onde " + out_path +
        " seria gravado; libere espaco nesse disco (apague ou mova arquivos) "
        "e execute novamente");
}

[[noreturn]] void fail_folder_not_writable(const std::string& dir, const std::string& out_path,
                                           const std::string& words) {
    throw std::runtime_error(
        "a pasta " + dir +
        " nao pode ser gravada (sem permissao de escrita ou somente leitura), "
        "entao " +
        out_path +
        " nao pode ser criado nela; coloque o programa e os arquivos numa "
        "pasta onde voce possa gravar (como uma pasta em Documentos) e execute novamente: " +
        words);
}

}  // namespace

#ifdef _WIN32

namespace {

bool is_disk_full(DWORD e) { return e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL; }

[[noreturn]] void fail_to_create(const std::string& dir, const std::string& out_path, DWORD e) {
    if (is_disk_full(e)) fail_disk_full(dir, out_path);
    if (e == ERROR_ACCESS_DENIED || e == ERROR_WRITE_PROTECT) {
        fail_folder_not_writable(dir, out_path, core::windows_error(e));
    }
    throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir + ": " +
                             core::windows_error(e));
}

// Sets or clears the delete disposition of the open file `h`: set, the file goes when its last
// handle is closed, the process's end included.
bool set_delete_on_close(HANDLE h, bool on) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = on ? TRUE : FALSE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != 0;
}

// A temporary file of an earlier run is held by no process when it can be opened with no
// sharing at all: it is then deleted as that handle closes.
void remove_stale_temp_files(const std::string& dir) {
    std::wstring pattern = core::system_path(dir).wstring();
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += core::path_from_utf8(TEMP_FILE_PREFIX).wstring() + L"*";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = core::utf8_of(std::filesystem::path(found.cFileName));
        if (!is_temp_name(name) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
            continue;
        }
        const HANDLE h = CreateFileW(
            core::system_path(core::join_path(dir, name)).c_str(), DELETE, 0, nullptr,
            OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The C runtime's error of a write that found the disk full.
bool errno_is_disk_full(int error) { return error == ENOSPC; }

// Errors of a flush that the device does not support (some network drives): the data went to
// the device as it allows, and the save goes on.
bool flush_unsupported(DWORD e) {
    return e == ERROR_INVALID_FUNCTION || e == ERROR_NOT_SUPPORTED || e == ERROR_INVALID_PARAMETER;
}

// Errors of a rename that another program's open handle causes, which go once it closes it.
bool held_for_now(DWORD e) {
    return e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED || e == ERROR_LOCK_VIOLATION;
}

// How long a rename refused by another program's handle is tried again, and the pause between.
constexpr auto RENAME_PATIENCE = std::chrono::seconds(2);
constexpr auto RENAME_PAUSE = std::chrono::milliseconds(50);

// True when another program holds `path` open in a way that refuses `access` with full sharing.
bool held_by_another_program(const std::string& path, DWORD access) {
    const HANDLE h = CreateFileW(core::system_path(path).c_str(), access,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    const DWORD e = GetLastError();
    return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

std::string held_message(const std::string& path, DWORD e) {
    return "o arquivo " + path +
           " esta aberto em outro programa; feche-o e rode de novo: " + core::windows_error(e);
}

// Throws the failure of a rename of `tmp` over `out_path` that failed for good with `e`, naming
// the file that is held: the output, or the temporary file itself.
[[noreturn]] void rename_failed(const TempFile& tmp, const std::string& out_path, DWORD e) {
    if (is_disk_full(e)) fail_disk_full(tmp.dir, out_path);
    if (held_for_now(e)) {
        if (held_by_another_program(out_path, DELETE)) {
            throw std::runtime_error(held_message(out_path, e));
        }
        if (held_by_another_program(tmp.path, DELETE)) {
            throw std::runtime_error(
                "o arquivo temporario " + tmp.path + ", onde " + out_path +
                " foi escrito, ficou aberto em outro programa (um antivirus ou um "
                "programa de sincronizacao de pastas) e nao pode tomar o lugar de " +
                out_path +
                "; espere alguns segundos e execute novamente: " + core::windows_error(e));
        }
        const DWORD attributes = GetFileAttributesW(core::system_path(out_path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            throw std::runtime_error("o arquivo " + out_path +
                                     " esta marcado como somente leitura; desmarque essa "
                                     "opcao nas propriedades dele e execute novamente: " +
                                     core::windows_error(e));
        }
    }
    throw std::runtime_error("nao foi possivel gravar " + out_path + ": " + core::windows_error(e));
}

}  // namespace

TempFile::TempFile(const std::string& out_path) : dir(folder_of(out_path)) {
    remove_stale_temp_files(dir);
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string p = core::join_path(dir, new_temp_name());
        // No sharing: a run's stale-file sweep cannot open it while this one lives.
        HANDLE h = CreateFileW(core::system_path(p).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                               0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = GetLastError();
            if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) continue;
            fail_to_create(dir, out_path, e);
        }
        path = p;
        // A process that ends without the destructor (killed, its window closed) takes it along.
        set_delete_on_close(h, true);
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

void fail_to_write(const TempFile& tmp, const std::string& out_path, int error) {
    if (errno_is_disk_full(error)) fail_disk_full(tmp.dir, out_path);
    throw std::runtime_error("nao foi possivel gravar " + out_path + ": " + std::strerror(error));
}

// The temporary file is made visible and kept only just before the rename; a rename that
// another program's handle refuses is tried again for a while. A failed one names the file that
// is held: the output, or the temporary file itself, and removes the file. From the moment it is
// kept until it is renamed or removed, the save holds core::exit_lock: Ctrl+C or a closed console
// window then waits for the rename or the removal instead of leaving the file behind.
void replace_with(TempFile& tmp, const std::string& out_path) {
    std::FILE* f = tmp.file;
    if (std::fflush(f) != 0) fail_to_write(tmp, out_path, errno);
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    if (!FlushFileBuffers(h)) {
        const DWORD e = GetLastError();
        if (is_disk_full(e)) fail_disk_full(tmp.dir, out_path);
        if (!flush_unsupported(e)) {
            throw std::runtime_error("nao foi possivel gravar " + out_path + ": " +
                                     core::windows_error(e));
        }
    }

    // The last moment: from here the file no longer goes with the process, so the process is not
    // ended (by the console handler that takes the same lock) until the file is in the output's
    // place or removed.
    const std::lock_guard<std::mutex> last_moment(core::exit_lock());
    struct RemovedUnlessRenamed {
        TempFile& kept;
        ~RemovedUnlessRenamed() {
            if (kept.path.empty()) return;
            DeleteFileW(core::system_path(kept.path).c_str());
            kept.path.clear();
        }
    } removed_on_failure{tmp};
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic);
    set_delete_on_close(h, false);
    tmp.file = nullptr;
    if (std::fclose(f) != 0) fail_to_write(tmp, out_path, errno);

    const auto deadline = std::chrono::steady_clock::now() + RENAME_PATIENCE;
    for (;;) {
        if (MoveFileExW(core::system_path(tmp.path).c_str(), core::system_path(out_path).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            tmp.path.clear();
            return;
        }
        const DWORD e = GetLastError();
        if (!held_for_now(e) || std::chrono::steady_clock::now() >= deadline) {
            rename_failed(tmp, out_path, e);
        }
        std::this_thread::sleep_for(RENAME_PAUSE);
    }
}

#else

namespace {

bool is_disk_full(int e) { return e == ENOSPC || e == EDQUOT; }

[[noreturn]] void fail_to_create(const std::string& dir, const std::string& out_path, int e) {
    if (is_disk_full(e)) fail_disk_full(dir, out_path);
    if (e == EACCES || e == EPERM || e == EROFS) {
        fail_folder_not_writable(dir, out_path, std::strerror(e));
    }
    throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir + ": " +
                             std::strerror(e));
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A live run holds a lock on its temporary file from its making to its rename: a temporary file
// of an earlier run is one whose lock can be taken. Only files of this program's own name
// pattern are looked at, and symbolic links never.
void remove_stale_temp_files(const std::string& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(core::path_from_utf8(dir), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!is_temp_name(core::utf8_of(it->path().filename()))) continue;
        const std::string p = it->path().string();
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(p.c_str(), &named) == 0 &&
            same_file(held, named)) {
            ::unlink(p.c_str());
        }
        ::close(fd);
    }
}

// A named temporary file, made with the mode the umask gives a new file, and locked.
int make_named(TempFile& tmp, const std::string& out_path) {
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string p = core::join_path(tmp.dir, new_temp_name());
        const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fail_to_create(tmp.dir, out_path, errno);
        }
        ::flock(fd, LOCK_EX);
        // Another run's sweep may have taken it between its making and the lock.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(p.c_str(), &named) == 0 && same_file(held, named)) {
            tmp.path = p;
            return fd;
        }
        ::close(fd);
    }
    throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + tmp.dir);
}

// Gives the unnamed file of `tmp` a temporary name in its folder.
void link_name(TempFile& tmp, const std::string& out_path) {
    const int fd = ::fileno(tmp.file);
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string p = core::join_path(tmp.dir, new_temp_name());
        int rc = ::linkat(AT_FDCWD, by_descriptor.c_str(), AT_FDCWD, p.c_str(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno == ENOENT) {  // no /proc: link the descriptor itself
            rc = ::linkat(fd, "", AT_FDCWD, p.c_str(), AT_EMPTY_PATH);
        }
        if (rc == 0) {
            tmp.path = p;
            return;
        }
        if (errno != EEXIST) fail_to_write(tmp, out_path, errno);
    }
    throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + tmp.dir);
}

// Flushes the folder `dir` to the disk, as far as it can be.
void sync_folder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

TempFile::TempFile(const std::string& out_path) : dir(folder_of(out_path)) {
    remove_stale_temp_files(dir);
    // The kernel gives it the mode the umask leaves of 0666, as to any new file.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX);
    } else {
        const int e = errno;
        // A file system (or kernel) without unnamed files: a named one then.
        if (e != EOPNOTSUPP && e != EISDIR && e != EINVAL) fail_to_create(dir, out_path, e);
        fd = make_named(*this, out_path);
    }
    file = ::fdopen(fd, "w+b");
    if (!file) {
        const int e = errno;
        ::close(fd);
        throw std::runtime_error("nao foi possivel criar um arquivo temporario em " + dir + ": " +
                                 std::strerror(e));
    }
    std::setvbuf(file, nullptr, _IOFBF, FILE_BUFFER_BYTES);
}

TempFile::~TempFile() {
    if (!path.empty()) ::unlink(path.c_str());
    if (file) std::fclose(file);
}

int seek_file(std::FILE* file, std::int64_t offset, int whence) {
    return ::fseeko(file, static_cast<off_t>(offset), whence);
}

std::int64_t tell_file(std::FILE* file) { return ::ftello(file); }

void fail_to_write(const TempFile& tmp, const std::string& out_path, int error) {
    if (is_disk_full(error)) fail_disk_full(tmp.dir, out_path);
    throw std::runtime_error("nao foi possivel gravar " + out_path + ": " + std::strerror(error));
}

void replace_with(TempFile& tmp, const std::string& out_path) {
    const int fd = ::fileno(tmp.file);
    if (std::fflush(tmp.file) != 0) fail_to_write(tmp, out_path, errno);
    // EINVAL: a file that cannot be flushed to a device; it is as written as it can be.
    if (::fsync(fd) != 0 && errno != EINVAL) fail_to_write(tmp, out_path, errno);
    if (tmp.path.empty()) link_name(tmp, out_path);
    if (std::rename(tmp.path.c_str(), out_path.c_str()) != 0) {
        fail_to_write(tmp, out_path, errno);
    }
    tmp.path.clear();
    std::FILE* f = tmp.file;
    tmp.file = nullptr;
    std::fclose(f);  // the data is on the disk already; this only drops the lock
    // The new output is in place whatever this gives: a folder that cannot be flushed leaves
    // the rename to the system's own time.
    sync_folder(tmp.dir);
}

#endif

}  // namespace quinzenas::package
