#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace quinzenas::inputs {

// Deepest nesting of arrays and objects a file may have.
inline constexpr int MAX_JSON_DEPTH = 512;

// Reads the file at `path` whole and parses it as one JSON document. It must be UTF-8 without a
// byte-order mark and nest at most MAX_JSON_DEPTH deep. Throws std::runtime_error naming the file
// as `what` says it ("arquivo de cores") and its path, and saying what to do: for bytes that are
// not UTF-8 the line and column of the first of them, for a text that is no JSON the line and
// column where the reading stopped with the parser's own words.
nlohmann::json read_json_file(const std::string& path, const std::string& what);

}  // namespace quinzenas::inputs
