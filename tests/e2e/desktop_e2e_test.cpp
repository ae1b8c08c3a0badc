// Whole runs as a planner meets them around the run itself: the wait at the end on a terminal,
// runs killed during the save, temporary files of earlier runs, a disk that fills up, files
// held open by other programs and Ctrl+C during the save (Windows).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> EXAMPLE_FILES = {"cores.json", "modelo.pptx", "planejamento.xlsx"};

// The example's colours file with fortnights of one day: a deck of many slides, slow to save.
std::string colours_with_one_day_periods() {
    nlohmann::json doc = nlohmann::json::parse(read_file(example_file("cores.json")));
    doc["quinzena"]["duracao_dias"] = 1;
    return doc.dump(2);
}

// An ENTER typed while the run works is not the answer to the closing prompt: the program still
// waits after printing it, and ends at a line typed after it.
TEST(DesktopRun, TheWaitOnATerminalTakesOnlyALineTypedAfterThePrompt) {
    if (under_wine()) GTEST_SKIP() << "Wine's console is not a pseudo-terminal of this test";
    Workdir w;
    put_example(w);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const int pid = start_program(w, [master, slave] {
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::close(slave);
        ::close(master);
    });
    ::close(slave);
    // Typed at once, while the program starts and works.
    ASSERT_EQ(::write(master, "\n", 1), 1);
    std::string shown;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (shown.find("Pressione ENTER para sair...") == std::string::npos &&
           Clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_NE(shown.find("OK! Gerado: "), std::string::npos) << shown;
    ASSERT_NE(shown.find("Pressione ENTER para sair..."), std::string::npos) << shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int wstatus = 0;
    EXPECT_EQ(::waitpid(pid, &wstatus, WNOHANG), 0) << "the typed line ended the wait";
    ASSERT_EQ(::write(master, "\n", 1), 1);
    const RunResult r = finish_program(w, pid);
    ::close(master);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(w.files(), (std::vector<std::string>{"cores.json", "modelo.pptx",
                                                   "modelo_ATUALIZADO.pptx", "planejamento.xlsx"}));
}

// True when the process `pid` holds a file open in `dir` (its temporary file).
bool holds_a_file_in(int pid, const fs::path& dir) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.starts_with(dir.string() + "/") && !target.ends_with(".pptx") &&
            !target.ends_with(".xlsx") && !target.ends_with(".json")) {
            return true;
        }
    }
    return false;
}

// A run killed while it writes the deck leaves no file behind, and the next run saves as usual
// and leaves none either.
TEST(DesktopRun, ARunKilledDuringTheSaveLeavesNoFile) {
    if (under_wine())
        GTEST_SKIP() << "the Windows side is the delete disposition, not checked here";
    Workdir w;
    put_example(w);
    w.write("cores.json", colours_with_one_day_periods());
    const int pid = start_program(w);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    bool caught = false;
    while (!caught && Clock::now() < deadline) {
        caught = holds_a_file_in(pid, w.dir);
        if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    const RunResult killed = finish_program(w, pid);
    ASSERT_TRUE(caught) << "the run ended before its save was seen: " << killed.out;
    EXPECT_EQ(killed.status, -1);
    EXPECT_EQ(w.files(), EXAMPLE_FILES);

    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(w.files(), (std::vector<std::string>{"cores.json", "modelo.pptx",
                                                   "modelo_ATUALIZADO.pptx", "planejamento.xlsx"}));
}

// Temporary files that earlier runs left are removed by the next run, by the program's own name
// pattern only: a file of that pattern that a running program holds, and files of other names
// however alike, stay.
TEST(DesktopRun, TemporaryFilesOfEarlierRunsAreRemoved) {
    Workdir w;
    put_example(w);
    const std::vector<std::string> stale = {".quinzenas-salvando-abc123",
                                            ".quinzenas-salvando-XYZ789"};
    const std::vector<std::string> others = {
        ".quinzenas-salvando-abc12",        // one letter short
        ".quinzenas-salvando-abc123.pptx",  // more after the pattern
        "quinzenas-salvando-abc123",        // no dot
        ".quinzenas-salvando-ab_123",       // not a letter or digit
    };
    for (const std::string& name : stale) w.write(name, "PK partial deck");
    for (const std::string& name : others) w.write(name, "someone else's");
    // A save of another run, going on now, holds its file.
    const std::string held = ".quinzenas-salvando-run456";
    w.write(held, "a save going on");
    int lock_fd = -1;
    if (!under_wine()) {
        lock_fd = ::open(w.path(held).c_str(), O_RDONLY);
        ASSERT_EQ(::flock(lock_fd, LOCK_EX), 0);
    }
    const RunResult r = run_program(w);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> expected = {"cores.json", "modelo.pptx", "modelo_ATUALIZADO.pptx",
                                         "planejamento.xlsx"};
    expected.insert(expected.end(), others.begin(), others.end());
    if (lock_fd >= 0) expected.push_back(held);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(w.files(), expected);
    if (lock_fd >= 0) ::close(lock_fd);
}

// A disk that fills up during the save says so and where, keeps the earlier output and leaves
// no temporary file. The folder is a small file system of its own in a mount namespace of the
// run, so it needs the rights to make one.
TEST(DesktopRun, AFullDiskSaysSoAndWhere) {
    if (under_wine()) GTEST_SKIP() << "the Wine server would not see the run's own mounts";
    if (::geteuid() != 0) GTEST_SKIP() << "making a small file system needs root";
    Workdir w;
    put_example(w);
    w.write("cores.json", colours_with_one_day_periods());
    w.write("modelo_ATUALIZADO.pptx", "earlier");
    std::uintmax_t used = 0;
    for (const auto& e : fs::directory_iterator(w.dir)) used += (fs::file_size(e) + 4095) / 4096;
    const std::string size = "size=" + std::to_string((used + 4) * 4096);
    const fs::path dir = w.dir;
    const RunResult r = run_program(w, [dir, size] {
        // The folder's files, put back on a small file system mounted over it.
        std::map<fs::path, std::string> files;
        for (const auto& e : fs::directory_iterator(dir)) {
            files[e.path()] = read_file(e.path());
        }
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            ::_exit(125);
        }
        for (const auto& [path, content] : files) {
            std::ofstream(path, std::ios::binary) << content;
            fs::permissions(path, fs::perms::owner_all);
        }
        // Only what the run writes is left to see afterwards: list the folder at its end.
    });
    if (r.status == 125) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("ERRO INESPERADO:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("o disco esta cheio: nao ha espaco livre (ou acabou a cota do seu "
                         "usuario) no disco da pasta " +
                         shown_path(w.dir) + ", onde " +
                         shown_path(w.path("modelo_ATUALIZADO.pptx")) + " seria gravado"),
              std::string::npos)
        << r.err;
}

// An input or the earlier output that another program holds open is named, with what to do,
// before the work: the output is not found only at the end of a long save.
TEST(WindowsBuild, FilesHeldOpenByAnotherProgramAreNamedBeforeTheWork) {
    if (!under_wine()) GTEST_SKIP() << "needs the Windows build (QUINZENAS_WINE_EXE)";
    for (const char* name :
         {"planejamento.xlsx", "modelo.pptx", "cores.json", "modelo_ATUALIZADO.pptx"}) {
        SCOPED_TRACE(name);
        Workdir w;
        put_example(w);
        w.write("modelo_ATUALIZADO.pptx", "earlier");
        HeldOpen held(w.path(name));
        const RunResult r = run_program(w);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.ends_with("\nERRO INESPERADO:\n" + PROMPT)) << r.out;
        EXPECT_NE(r.err.find(std::string("o arquivo ") + shown_path(w.path(name)) +
                             " esta aberto em outro programa; feche-o e rode de novo: "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
    }
}

// An output that another program opens for a moment during the save (an antivirus, a cloud-sync
// client) does not fail the save: the rename is tried again until it is let go. Held longer than
// the program waits, the save fails naming the output, and the earlier output stays.
TEST(WindowsBuild, TheRenameWaitsForAFileHeldForAMoment) {
    if (!under_wine()) GTEST_SKIP() << "needs the Windows build (QUINZENAS_WINE_EXE)";
    for (const int ms : {800, 5000}) {
        SCOPED_TRACE(ms);
        Workdir w;
        put_example(w);
        w.write("modelo_ATUALIZADO.pptx", "earlier");
        const int helper = hold_during_save(w.path("modelo_ATUALIZADO.pptx"), ms);
        const RunResult r = run_program(w);
        const std::string said = finish_helper(helper, w.path("modelo_ATUALIZADO.pptx"));
        ASSERT_NE(said.find("aberto"), std::string::npos) << said;
        if (ms < 2000) {
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_NE(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
        } else {
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.err.find("o arquivo " + shown_path(w.path("modelo_ATUALIZADO.pptx")) +
                                 " esta aberto em outro programa; feche-o e rode de novo: "),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(read_file(w.path("modelo_ATUALIZADO.pptx")), "earlier");
        }
        EXPECT_EQ(w.files(),
                  (std::vector<std::string>{"cores.json", "modelo.pptx", "modelo_ATUALIZADO.pptx",
                                            "planejamento.xlsx"}));
    }
}

// Whether a temporary file of a save is in `dir`, and whether the process `pid` holds one open.
// Under Wine the program's own process may hold a file only while it uses it; the Wine server
// holds it as long as the program's handle is open.
bool has_temp_file(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().starts_with(".quinzenas-salvando-")) return true;
    }
    return false;
}

bool holds_temp_file(int pid, const fs::path& dir) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.starts_with((dir / ".quinzenas-salvando-").string())) return true;
    }
    return false;
}

std::vector<int> wine_servers() {
    std::vector<int> pids;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (read_file(e.path() / "comm").starts_with("wineserver")) pids.push_back(std::stoi(name));
    }
    return pids;
}

// Ctrl+C (Wine turns the SIGINT of a terminal into it) during the save leaves no temporary file
// and no half-done save. While the deck is written the file goes with the process. In the save's
// last moment (the file closed, kept and being renamed into place, the rename held up here by a
// presentation program that shows the earlier output) the process ends only once the rename is
// done or, when it fails, once the file is removed. The program's input stays open: only the
// Ctrl+C ends it.
TEST(WindowsBuild, CtrlCDuringTheSaveLeavesNoFile) {
    if (!under_wine()) GTEST_SKIP() << "needs the Windows build (QUINZENAS_WINE_EXE)";
    struct Case {
        const char* when;
        bool last_moment;  // pressed in the last moment, the output held, else while writing
        int release_ms;    // when the output is let go after the Ctrl+C; -1: after the run
        bool saved;        // whether the new output took its place
    };
    for (const Case& c : {Case{"while the deck is written", false, -1, false},
                          Case{"in the last moment, the rename done", true, 300, true},
                          Case{"in the last moment, the rename failing", true, -1, false}}) {
        SCOPED_TRACE(c.when);
        Workdir w;
        put_example(w);
        // A deck of about 400 slides, whose save the helper that holds the output cannot miss.
        nlohmann::json colours = nlohmann::json::parse(colours_with_one_day_periods());
        colours["quinzena"]["data_inicio"] = "2025-12-14";
        w.write("cores.json", colours.dump(2));
        w.write("modelo_ATUALIZADO.pptx", "earlier");
        std::optional<HeldOpen> output_held;
        if (c.last_moment) {
            output_held.emplace(w.path("modelo_ATUALIZADO.pptx"), HeldOpen::From::the_save);
        }
        int input[2];
        ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        const int pid = start_program(w, [&input] {
            ::dup2(input[0], 0);
            ::close(input[0]);
            ::close(input[1]);
        });
        ::close(input[0]);
        // The save's file is seen held (it is written), or, for the last moment, there but held
        // no longer: the Wine server holds a file from its making to its last handle's closing.
        std::vector<int> servers;
        bool caught = false;
        const auto deadline = Clock::now() + std::chrono::seconds(90);
        while (!caught && Clock::now() < deadline) {
            if (servers.empty()) servers = wine_servers();
            const bool there = has_temp_file(w.dir);
            const bool held = there && (holds_temp_file(pid, w.dir) ||
                                        std::any_of(servers.begin(), servers.end(), [&w](int s) {
                                            return holds_temp_file(s, w.dir);
                                        }));
            caught = c.last_moment ? there && !held && has_temp_file(w.dir) : held;
            if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(pid, SIGINT);
        if (output_held && c.release_ms >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.release_ms));
            output_held->release();
        }
        const RunResult r = finish_program(w, pid);
        ::close(input[1]);
        output_held.reset();
        ASSERT_TRUE(caught) << r.out << r.err;
        // Ended by the Ctrl+C (Wine's own handler for it gives the exit code 0).
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        // Pressed while the deck is written, the Ctrl+C may reach the program only once the save
        // is done (Wine takes a moment to pass it on): the output is then the earlier one or the
        // new one, whole.
        const std::string output = read_file(w.path("modelo_ATUALIZADO.pptx"));
        if (c.saved || (!c.last_moment && output != "earlier")) {
            EXPECT_TRUE(output.starts_with("PK")) << output.substr(0, 20);
            if (output.starts_with("PK")) {
                EXPECT_NE(entry_text(w.path("modelo_ATUALIZADO.pptx"), "ppt/presentation.xml"), "");
            }
        } else {
            EXPECT_EQ(output, "earlier");
        }
        EXPECT_EQ(w.files(),
                  (std::vector<std::string>{"cores.json", "modelo.pptx", "modelo_ATUALIZADO.pptx",
                                            "planejamento.xlsx"}));
    }
}

}  // namespace
}  // namespace quinzenas::test
