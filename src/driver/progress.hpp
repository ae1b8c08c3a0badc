#pragma once
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace quinzenas::driver {

using Clock = std::chrono::steady_clock;

// A run shows its progress only once it has lasted this long.
inline constexpr Clock::duration PROGRESS_DELAY = std::chrono::seconds(2);
// The line is written again at most this often (and always for the last slide).
inline constexpr Clock::duration PROGRESS_INTERVAL = std::chrono::milliseconds(100);

// The progress line of a long run, "Gravando slides: 123 de 5002", rewritten in place with "\r"
// on a console. On anything else (`console` false) nothing is ever written.
struct ProgressLine {
    std::ostream& out;
    bool console;
    Clock::time_point start;      // when the run began
    std::size_t shown_chars = 0;  // length of the line on the screen; 0 when none is shown
    Clock::time_point shown_at{};
};

// Shows that `finished` of `total` slides are written, when the run has lasted PROGRESS_DELAY
// at `now`.
void show_progress(ProgressLine& line, std::size_t finished, std::size_t total,
                   Clock::time_point now);

// Erases the line ("\r", spaces, "\r"), so that what follows is written where it began.
void clear_progress(ProgressLine& line);

// Erases the line when it goes out of scope, whichever way the run ends.
struct ProgressLineGuard {
    ProgressLine& line;
    ~ProgressLineGuard() { clear_progress(line); }
};

}  // namespace quinzenas::driver
