#include "driver/progress.hpp"

namespace quinzenas::driver {

void show_progress(ProgressLine& line, std::size_t finished, std::size_t total,
                   Clock::time_point now) {
    if (!line.console || now - line.start < PROGRESS_DELAY) return;
    if (line.shown_chars > 0 && finished < total && now - line.shown_at < PROGRESS_INTERVAL) {
        return;
    }
    const std::string text =
        "Gravando slides: " + std::to_string(finished) + " de " + std::to_string(total);
    // A shorter line than the one shown is padded, so that nothing of the older one remains.
    const std::size_t pad = line.shown_chars > text.size() ? line.shown_chars - text.size() : 0;
    line.out << '\r' << text << std::string(pad, ' ') << std::flush;
    line.shown_chars = text.size() + pad;
    line.shown_at = now;
}

void clear_progress(ProgressLine& line) {
    if (line.shown_chars == 0) return;
    line.out << '\r' << std::string(line.shown_chars, ' ') << '\r' << std::flush;
    line.shown_chars = 0;
}

}  // namespace quinzenas::driver
