#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "deck/assembly.hpp"
#include "schedule/calendar.hpp"

namespace quinzenas::driver {

// What one deck is made from: the colours file, parsed, and where the planning workbook and the
// template lie and the deck goes.
struct DeckInputs {
    nlohmann::json colours;
    std::string workbook;
    std::string template_deck;
    std::string output;
};

// What the summary tells of the deck made.
struct DeckSummary {
    std::size_t slides = 0;
    std::vector<schedule::Period> periods;
    // With actual dates, the line of late work ("Atrasadas em ..."); else empty.
    std::string late;
};

// The run's stages from its inputs to the saved deck, the one pipeline that the program, the fuzz
// targets, the bench and the tests run: the colours file's sections read, the workbook read and
// checked against the calendar and the plan's grid (before the template is opened), then the deck
// assembled and saved. It prints nothing and looks for no file; `progress` hears of each finished
// slide. Throws a Stop or any other exception, and then leaves no output behind.
DeckSummary build_deck(const DeckInputs& in, const deck::SlideProgress& progress = {});

}  // namespace quinzenas::driver
