/*
 * Drives show_progress with scripted counts and clock readings on a string stream, checks the
 * exact bytes each call appends, then checks that clear_progress erases the line once. Times are
 * offsets from a default-constructed time_point that is given as the run's start. A ProgressLine
 * is built from the stream, a console flag and that start, and every call takes it. The second
 * test checks that a ProgressLineGuard erases a shown line when an exception leaves its scope.
 */
#include "driver/progress.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace quinzenas::driver {
namespace {

using std::chrono::milliseconds;

// One call: after `at` from the start of the run, `finished` of `total` slides; what it adds to
// the stream.
struct Step {
    // Milliseconds after the start handed to the ProgressLine.
    long at_ms;
    std::size_t finished, total;
    const char* written;
};

struct ProgressCase {
    const char* what;
    bool console;
    std::vector<Step> steps;
    std::size_t cleared;  // the width of the line that clearing erases at the end
};

// In the third case nothing shows at 1500 ms and the line shows at 2000 ms. At 2050 ms, 50 ms
// after that, it is skipped; at 2100 ms it shows again, and the final 5002 of 5002 shows
// regardless. 29 is the length of "Gravando slides: 5002 de 5002", and the fourth case pads its
// 23-character line with 6 spaces to cover it.
const ProgressCase CASES[] = {
    {"not a console: nothing, ever", false, {{3000, 4, 10, ""}, {9000, 10, 10, ""}}, 0},
    {"a short run on a console: nothing", true, {{100, 4, 10, ""}, {1999, 10, 10, ""}}, 0},
    {"a long run: shown after the delay, at most every interval, the last slide always",
     true,
     {{1500, 3, 5002, ""},
      {2000, 4, 5002, "\rGravando slides: 4 de 5002"},
      {2050, 5, 5002, ""},
      {2100, 99, 5002, "\rGravando slides: 99 de 5002"},
      {2120, 5002, 5002, "\rGravando slides: 5002 de 5002"}},
     29},
    {"a shorter line covers the longer one",
     true,
     {{2500, 1000, 1000, "\rGravando slides: 1000 de 1000"},
      {2700, 5, 8, "\rGravando slides: 5 de 8      "}},
     29},
};

TEST(ProgressLine, ShowsOnlyOnAConsoleAndErasesItself) {
    for (const ProgressCase& c : CASES) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        const Clock::time_point start{};
        ProgressLine line{out, c.console, start};
        for (const Step& s : c.steps) {
            // Taking the length first lets substr yield only what this one call wrote.
            const std::size_t before = out.str().size();
            show_progress(line, s.finished, s.total, start + milliseconds(s.at_ms));
            EXPECT_EQ(out.str().substr(before), s.written) << "at " << s.at_ms << " ms";
        }
        const std::size_t before = out.str().size();
        clear_progress(line);
        const std::string cleared =
            c.cleared ? "\r" + std::string(c.cleared, ' ') + "\r" : std::string();
        EXPECT_EQ(out.str().substr(before), cleared);
        // A second clear must write nothing more.
        clear_progress(line);  // once only
        EXPECT_EQ(out.str().size(), before + cleared.size());
    }
}

TEST(ProgressLine, IsErasedWhenTheRunFails) {
    std::ostringstream out;
    ProgressLine line{out, true, Clock::time_point{}};
    try {
        const ProgressLineGuard guard{line};
        show_progress(line, 1, 2, Clock::time_point{} + std::chrono::seconds(3));
        throw std::runtime_error("falha");
    } catch (const std::runtime_error&) {
    }
    // The 23 spaces match the length of "Gravando slides: 1 de 2", which shows because 3 s is past
    // the delay.
    EXPECT_EQ(out.str(), "\rGravando slides: 1 de 2\r                       \r");
}

}  // namespace
}  // namespace quinzenas::driver
