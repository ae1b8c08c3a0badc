/*
 * Starts the program under test as a child process, either the Linux build or the Windows build
 * under Wine, in a fresh temporary folder, and collects its console output and exit status.
 * Workdir makes the folder and the copy of the program. start_program forks with standard output
 * and error sent to files in the root, and finish_program polls for the exit and reads those files
 * back. Every Wine child goes through exec_under_wine, and ensure_wine_prefix sets up the prefix
 * once per test process before the first one. HeldOpen and hold_during_save start a Windows helper
 * that holds a file open, and read what it says through a pipe or a file.
 */
#include "e2e/harness.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quinzenas::test {

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to an empty string both give the fallback.
std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Empty when the variable is unset, and under_wine keys on exactly that.
std::string wine_exe() { return env_or("QUINZENAS_WINE_EXE", ""); }

std::string wine_loader() { return env_or("QUINZENAS_WINE", "/usr/lib/wine/wine64"); }

std::string wine_prefix() {
    // A relative QUINZENAS_WINE_EXE is resolved against the test process's current directory.
    return env_or("WINEPREFIX", (fs::absolute(wine_exe()).parent_path() / "wine-prefix").string());
}

// In a child: becomes Wine running `args` (loader first), with Wine's variables set.
void exec_under_wine(const std::vector<std::string>& args) {
    ::setenv("WINEPREFIX", wine_prefix().c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("LANG", "C.UTF-8", 1);  // Unix file names are UTF-8
    // execvp wants a null-terminated array of non-const char pointers; the strings stay owned by
    // `args`.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
}

// Wine sets up a new prefix on its first start and says so on standard error: do that once,
// before the first run, so that no run's output carries it.
void ensure_wine_prefix() {
    // The flag is set before the check, so the setup is tried at most once per test process, even
    // when it fails.
    static bool done = false;
    if (done) return;
    done = true;
    // An existing system.reg is taken to mean the prefix is already set up.
    if (fs::exists(fs::path(wine_prefix()) / "system.reg")) return;
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // wineboot's chatter goes to /dev/null, so none of it reaches the test's console or any
        // captured run.
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);  // no .NET or HTML engine
        exec_under_wine({wine_loader(), "wineboot", "--init"});
        ::_exit(127);
    }
    // Blocks until wineboot ends, so no run starts while the prefix is half built; the status is
    // not looked at.
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
}

}  // namespace

bool under_wine() { return !wine_exe().empty(); }

std::string shown_path(const fs::path& p) {
    if (!under_wine()) return p.string();
    // Wine shows the Unix root as drive Z:, so "/tmp/q/obra/cores.json" becomes
    // "Z:\tmp\q\obra\cores.json".
    std::string s = "Z:" + p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

Workdir::Workdir(const std::string& name, Program which) {
    // mkdtemp rewrites the six X's in place, which is why the template sits in a mutable
    // std::string that is read back afterwards.
    std::string tmpl = (fs::temp_directory_path() / "quinzenas-e2e-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root = tmpl;
    // A `name` with "/" in it makes nested folders, so create_directories builds every level.
    dir = root / name;
    fs::create_directories(dir);
    // Program::linux_build forces the native copy even when Wine is configured.
    const bool wine = which == Program::under_test && under_wine();
    program = dir / (wine ? "quinzenas.exe" : "quinzenas");
    fs::copy_file(wine ? fs::path(wine_exe()) : fs::path(QUINZENAS_EXE), program);
}

Workdir::~Workdir() {
    std::error_code ec;
    // Gives the owner back full rights on `dir` before removal, so that remove_all can still
    // delete its contents; the error_code overloads keep the destructor from throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

void Workdir::write(const std::string& name, const std::string& content) const {
    // Binary mode writes the bytes as given, and the temporary stream closes at the end of the
    // statement.
    std::ofstream(dir / name, std::ios::binary) << content;
}

void Workdir::copy_in(const fs::path& source, const std::string& name) const {
    fs::copy_file(source, dir / name, fs::copy_options::overwrite_existing);
}

std::vector<std::string> Workdir::files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path() != program) names.push_back(e.path().filename().string());
    }
    // Sorting makes the list comparable with the literal vectors in the tests, whatever order the
    // directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

RunResult run_program(const Workdir& w, const std::function<void()>& in_child) {
    return finish_program(w, start_program(w, in_child));
}

int start_program(const Workdir& w, const std::function<void()>& in_child) {
    // The capture files live in `root`, outside `dir`, so files() never lists them.
    const fs::path out_file = w.root / "stdout.txt";
    const fs::path err_file = w.root / "stderr.txt";
    const std::string exe = w.program.string();
    // Wine or native is read back from the extension that Workdir gave the copy.
    const bool wine = w.program.extension() == ".exe";
    if (wine) ensure_wine_prefix();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child works from "/" rather than from `dir`, so the run cannot rely on the current
        // directory being its folder; a failed open or chdir exits with 127 before anything
        // starts.
        if (in < 0 || out < 0 || err < 0 || ::chdir("/") != 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Runs after the redirections and before exec, so what it prints is captured and what it
        // sets carries into the program (and into Wine).
        if (in_child) in_child();
        if (wine) exec_under_wine({wine_loader(), exe});
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

RunResult finish_program(const Workdir& w, int pid) {
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // WNOHANG returns 0 while the child still runs; polling every 5 ms until the two-minute
    // deadline, then SIGKILL and a blocking reap.
    while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    RunResult r;
    r.out = read_file(w.root / "stdout.txt");
    r.err = read_file(w.root / "stderr.txt");
    // A child ended by a signal, including the SIGKILL above, gives -1.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return r;
}

HeldOpen::HeldOpen(const fs::path& file, From from) {
    const std::string helper = env_or("QUINZENAS_WINE_HOLDER", "");
    if (helper.empty()) {
        throw std::runtime_error("QUINZENAS_WINE_HOLDER names no helper (hold_open.exe)");
    }
    // The prefix must exist first: its setup message on standard error would otherwise reach the
    // pipe and spoil the first line checked below.
    ensure_wine_prefix();
    int in[2];
    int out[2];
    // Not inherited by programs started later (the run whose save it waits for): only closing
    // this process's end ends the helper's input.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        // With "salvando" the helper waits for a save to begin before it takes the file.
        if (from == From::now) {
            exec_under_wine({wine_loader(), helper, shown_path(file)});
        } else {
            exec_under_wine({wine_loader(), helper, shown_path(file), "salvando"});
        }
        ::_exit(127);
    }
    pid_ = pid;
    ::close(in[0]);
    ::close(out[1]);
    // The write end is kept; closing it in release is what tells the helper to let go.
    to_helper_ = in[1];
    // The helper says "aberto" once it holds the file ("esperando" once it looks for a save), or
    // something else and ends.
    const std::string first = from == From::now ? "aberto" : "esperando";
    std::string said;
    char buf[256];
    ssize_t n = 0;
    // Reads until a newline arrives or the helper closes its end; standard error shares the pipe,
    // so any error text is read here too.
    while (said.find('\n') == std::string::npos && (n = ::read(out[0], buf, sizeof buf)) > 0) {
        said.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (said != first + "\n" && said != first + "\r\n") {  // text mode of the C runtime: "\r\n"
        // The destructor does not run when a constructor throws, so the helper is closed and
        // reaped here first.
        release();
        throw std::runtime_error("hold_open.exe did not hold " + file.string() + ": " + said);
    }
}

HeldOpen::~HeldOpen() { release(); }

void HeldOpen::release() {
    // Resetting both fields makes a second call, such as the destructor after an explicit release,
    // do nothing.
    if (to_helper_ >= 0) ::close(to_helper_);
    to_helper_ = -1;
    if (pid_ > 0) {
        int wstatus = 0;
        ::waitpid(pid_, &wstatus, 0);
    }
    pid_ = -1;
}

int hold_during_save(const fs::path& file, int ms) {
    const std::string helper = env_or("QUINZENAS_WINE_HOLDER", "");
    if (helper.empty()) {
        throw std::runtime_error("QUINZENAS_WINE_HOLDER names no helper (hold_open.exe)");
    }
    ensure_wine_prefix();
    // For a file directly in a Workdir's folder, two levels up is `root`, so helper.txt stays out
    // of files().
    const fs::path said = fs::path(file).parent_path().parent_path() / "helper.txt";
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(out, 2);
        exec_under_wine({wine_loader(), helper, shown_path(file), std::to_string(ms)});
        ::_exit(127);
    }
    // Wine takes a while to start: the run begins once the helper looks for the save.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 20 ms; when 60 s pass without "esperando", it returns the pid anyway.
    while (read_file(said).find("esperando") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pid;
}

std::string finish_helper(int pid, const fs::path& file) {
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    // The same helper.txt path that hold_during_save wrote to for this file.
    return read_file(fs::path(file).parent_path().parent_path() / "helper.txt");
}

void put_example(const Workdir& w, const std::string& deck, const std::string& workbook_name,
                 const std::string& deck_name) {
    // The colours file always keeps its own name; only the workbook and the template can be
    // renamed.
    w.copy_in(example_file("cores.json"), "cores.json");
    w.copy_in(example_file("planejamento.xlsx"), workbook_name);
    w.copy_in(deck.empty() ? example_file("modelo.pptx") : fixture(deck), deck_name);
}

}  // namespace quinzenas::test
