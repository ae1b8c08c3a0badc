#pragma once
#include <optional>
#include <string>
#include <vector>

namespace quinzenas::driver {

// Whole-name match where only "*" is special (any run, the empty one included).
// A name beginning with "." never matches.
bool matches_pattern(const std::string& pattern, const std::string& name);

// The single entry of `folder` that one of `patterns` matches, as "folder/name" (on Windows
// "folder\name").
// Throws a Stop when there is none or more than one. When there is none, the stop names in a
// line of its own each entry that would have been taken but for the letter case of its
// extension or one extension more at its end (`CORES.JSON`, `cores.json.txt`), and what to
// rename it to.
std::string find_one(const std::vector<std::string>& patterns, const std::string& folder,
                     const std::string& label, const std::optional<std::string>& exclude_suffix);

struct Inputs {
    std::string colours;
    std::string workbook;
    std::string template_deck;
};

// The three inputs, searched in this order: colours file, planning workbook, template deck.
Inputs find_inputs(const std::string& folder);

}  // namespace quinzenas::driver
