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

// A value of the colours file as the messages show it: as JSON, cut and escaped like any value
// quoted.
std::string shown_json(const nlohmann::json& v);

// The Stop for a value of the wrong kind: "o campo 'key' no JSON de cores deve ser `expected`
// (valor: v)."
[[noreturn]] void wrong_value(const std::string& key, const std::string& expected,
                              const nlohmann::json& v);

// The value of the field `name` of the object at the key `path` ("planta.imagens[2]"); a Stop
// "falta o campo 'name' em "path" no JSON de cores." when the object has none.
const nlohmann::json& required_field(const nlohmann::json& obj, const std::string& path,
                                     const char* name);

}  // namespace quinzenas::inputs
