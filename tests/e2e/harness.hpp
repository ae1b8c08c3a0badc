#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/fixtures.hpp"

namespace quinzenas::test {

// The closing prompt, as the program prints it after every outcome.
inline const std::string PROMPT = "\nPressione ENTER para sair...";

// The run-level tests start the Linux build of the program or, when the environment variable
// QUINZENAS_WINE_EXE names a Windows build (quinzenas.exe), that program under Wine (the loader
// in QUINZENAS_WINE, by default Debian's wine64; the prefix in WINEPREFIX, by default
// wine-prefix beside the .exe, created on first use).
bool under_wine();

// A path of this machine as the program under test prints it: as it is on Linux; under Wine, as
// the same path on drive Z: with backslashes ("/tmp/x/obra" becomes "Z:\tmp\x\obra").
std::string shown_path(const std::filesystem::path& p);

enum class Program {
    under_test,   // the Windows build under Wine, or else the Linux build
    linux_build,  // the Linux build in any case
};

// A fresh temporary folder holding a copy of the built program; removed with the object.
struct Workdir {
    std::filesystem::path root;     // the fresh temporary folder
    std::filesystem::path dir;      // the folder `name` inside it (nested when `name` has "/")
    std::filesystem::path program;  // the copy of the program inside `dir`
    explicit Workdir(const std::string& name = "obra", Program which = Program::under_test);
    ~Workdir();
    Workdir(const Workdir&) = delete;
    Workdir& operator=(const Workdir&) = delete;

    std::filesystem::path path(const std::string& name) const { return dir / name; }
    void write(const std::string& name, const std::string& content) const;
    void copy_in(const std::filesystem::path& source, const std::string& name) const;
    // Names of the entries of the folder, sorted, without the program itself.
    std::vector<std::string> files() const;
};

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when the program did not exit normally
};

// Runs the copied program from another current directory with standard input at its end.
// `in_child` runs in the child just before the program starts (limits, signals; under Wine it
// applies to Wine as well).
RunResult run_program(const Workdir& w, const std::function<void()>& in_child = {});

// The same run started without waiting for it: `finish_program` waits for it (killing it after
// two minutes) and gives its result.
int start_program(const Workdir& w, const std::function<void()>& in_child = {});
RunResult finish_program(const Workdir& w, int pid);

// Under Wine: the Windows helper that QUINZENAS_WINE_HOLDER names (hold_open.exe) holds `file`
// open with no sharing, as a presentation program holds the deck it shows, from construction
// (or, `from` the_save, from when a save begins in its folder: its temporary file appears)
// until `release` or the object's end. Throws when there is no helper or it cannot open the
// file.
struct HeldOpen {
    enum class From { now, the_save };
    explicit HeldOpen(const std::filesystem::path& file, From from = From::now);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    void release();  // closes the helper's input and waits for it to end

  private:
    int pid_ = -1;
    int to_helper_ = -1;  // the helper's standard input: closing it releases the file
};

// Under Wine: starts the helper so that, once a save begins in the folder of `file` (its
// temporary file appears), it holds `file` open with no sharing for `ms` milliseconds, then
// lets it go; gives the helper's process id, for `finish_helper`, which waits for it and gives
// what it said. What it says goes to helper.txt beside the folder of `file`.
int hold_during_save(const std::filesystem::path& file, int ms);
std::string finish_helper(int pid, const std::filesystem::path& file);

// Puts the example's colours file, workbook and template into the folder: the workbook and the
// template under the names given, the template taken from tests/fixtures/ when `deck` is given.
void put_example(const Workdir& w, const std::string& deck = "",
                 const std::string& workbook_name = "planejamento.xlsx",
                 const std::string& deck_name = "modelo.pptx");

}  // namespace quinzenas::test
