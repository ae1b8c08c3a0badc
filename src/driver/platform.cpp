#include "driver/platform.hpp"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "core/exit_lock.hpp"
#include "core/paths.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <streambuf>
#else
#include <termios.h>
#include <unistd.h>

#include <csignal>
#endif

namespace quinzenas::driver {

#ifdef _WIN32

namespace {

// Length of the longest prefix of `s` that does not end inside a UTF-8 sequence.
std::size_t complete_utf8_prefix(const std::string& s) {
    std::size_t n = s.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(s[n - back]);
        if ((c & 0xC0) != 0x80) {  // the last sequence starts here
            const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return len > back ? n - back : n;
        }
    }
    return n;
}

// The text of one of the standard streams going to a console, written as UTF-16 with
// WriteConsoleW, so that it shows whatever the console's code page. Restores the stream's own
// buffer when destroyed.
struct ConsoleBuf : std::streambuf {
    HANDLE console;
    std::ostream& stream;
    std::streambuf* previous;
    std::string pending;

    ConsoleBuf(HANDLE h, std::ostream& s) : console(h), stream(s), previous(s.rdbuf(this)) {}
    ~ConsoleBuf() override {
        write_out();
        stream.rdbuf(previous);
    }
    ConsoleBuf(const ConsoleBuf&) = delete;
    ConsoleBuf& operator=(const ConsoleBuf&) = delete;

    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending.push_back(traits_type::to_char_type(c));
            if (pending.size() >= 4096) write_out();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending.append(s, static_cast<std::size_t>(n));
        if (pending.size() >= 4096) write_out();
        return n;
    }
    int sync() override { return write_out() ? 0 : -1; }

    // Writes every whole UTF-8 sequence held; a sequence cut at the end waits for its rest.
    bool write_out() {
        const std::size_t n = complete_utf8_prefix(pending);
        if (n == 0) return true;
        const int wide_len =
            MultiByteToWideChar(CP_UTF8, 0, pending.data(), static_cast<int>(n), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(wide_len), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, pending.data(), static_cast<int>(n), wide.data(), wide_len);
        pending.erase(0, n);
        const wchar_t* at = wide.data();
        DWORD left = static_cast<DWORD>(wide.size());
        while (left > 0) {
            DWORD written = 0;
            if (!WriteConsoleW(console, at, left, &written, nullptr) || written == 0) return false;
            at += written;
            left -= written;
        }
        return true;
    }
};

bool is_console(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// Called by the system on a thread of its own for Ctrl+C, Ctrl+Break, the console window closed,
// the user logging off or the system shutting down. The process ends as it would without this
// handler (the system's own handler ends it, or, for a closed window, the system once this one
// returns), but never within the save's last moment: this waits for it to finish, and keeps the
// lock so that no save begins one after. A window closed gives the handler five seconds, more
// than that moment takes.
BOOL WINAPI end_outside_the_last_moment(DWORD) {
    core::exit_lock().lock();
    return FALSE;
}

}  // namespace

void prepare_process() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetConsoleCtrlHandler(end_outside_the_last_moment, TRUE);
    // Line ends and text pass as they are, as on Linux.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (is_console(out)) static ConsoleBuf out_buf(out, std::cout);
    if (is_console(err)) static ConsoleBuf err_buf(err, std::cerr);
}

bool stdout_is_console() { return is_console(GetStdHandle(STD_OUTPUT_HANDLE)); }

std::string base_dir() {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) {
            throw std::runtime_error(
                "nao foi possivel determinar o caminho do executavel: erro do Windows " +
                std::to_string(GetLastError()));
        }
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);  // cut short: try a larger buffer
    }
    // Started by a path in the "\\?\" form, the program still shows the folder's ordinary form.
    return core::utf8_of(std::filesystem::path(core::ordinary_path_form(exe)).parent_path());
}

namespace {

// A search of FindFirstFileExW, closed with the object.
struct FindHandle {
    HANDLE h;
    explicit FindHandle(HANDLE handle) : h(handle) {}
    ~FindHandle() { FindClose(h); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
};

}  // namespace

// Listed with the system's own functions, in the long form of the path: the C runtime's listing
// (under std::filesystem) stops at 260 characters.
std::vector<std::string> folder_entries(const std::string& folder) {
    std::wstring pattern = core::system_path(folder).wstring();
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                      FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND) return {};
        throw std::runtime_error("nao foi possivel listar a pasta " + folder + ": " +
                                 core::windows_error(e));
    }
    const FindHandle search(h);
    std::vector<std::string> names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(core::utf8_of(std::filesystem::path(name)));
        }
    } while (FindNextFileW(h, &found));
    const DWORD e = GetLastError();
    if (e != ERROR_NO_MORE_FILES) {
        throw std::runtime_error("nao foi possivel listar a pasta " + folder + ": " +
                                 core::windows_error(e));
    }
    return names;
}

void require_not_held(const std::string& path, Use use) {
    // Opened as the run opens it: an input for reading, shared for reading and writing as the
    // zip reader shares it; the output for deleting, as its replacement does.
    const DWORD access = use == Use::read ? GENERIC_READ : DELETE;
    const DWORD sharing = use == Use::read ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                           : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE h = CreateFileW(core::system_path(path).c_str(), access, sharing, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return;
    }
    const DWORD e = GetLastError();
    if (e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION) {
        throw std::runtime_error(
            "o arquivo " + path +
            " esta aberto em outro programa; feche-o e rode de novo: " + core::windows_error(e));
    }
}

#else

// A file-size limit fails the write like a full disk does, instead of killing the program.
void prepare_process() { std::signal(SIGXFSZ, SIG_IGN); }

void require_not_held(const std::string&, Use) {}

bool stdout_is_console() { return ::isatty(STDOUT_FILENO) == 1; }

std::string base_dir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        throw std::runtime_error("nao foi possivel determinar o caminho do executavel: " +
                                 ec.message());
    }
    return exe.parent_path().string();
}

std::vector<std::string> folder_entries(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(core::path_from_utf8(folder), ec);
    std::vector<std::string> names;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        names.push_back(core::utf8_of(it->path().filename()));
    }
    if (ec) {
        throw std::runtime_error("nao foi possivel listar a pasta " + folder + ": " + ec.message());
    }
    return names;
}

#endif

namespace {

// Drops what was typed on the console before now (an ENTER pressed during the run), so that
// only a key pressed after the prompt ends the wait. Standard input that is a pipe or a file
// keeps what it holds.
void discard_typed_input() {
#ifdef _WIN32
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(in)) FlushConsoleInputBuffer(in);
#else
    if (::isatty(STDIN_FILENO) == 1) ::tcflush(STDIN_FILENO, TCIFLUSH);
#endif
}

}  // namespace

void pause_on_exit() {
    discard_typed_input();
    std::cout << "\nPressione ENTER para sair..." << std::flush;
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace quinzenas::driver
