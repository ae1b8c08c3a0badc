#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/activity.hpp"
#include "core/date.hpp"
#include "inputs/settings.hpp"

namespace quinzenas::inputs {

struct ActivitySection {
    core::Activity act;
    const char* section;
};

// Activity key to section of the colours file, in the order the sections are read.
inline constexpr std::array<ActivitySection, 3> JSON_KEY = {{
    {core::Activity::geo, "geotecnia"},
    {core::Activity::sup, "superestrutura"},
    {core::Activity::inf, "infraestrutura"},
}};

// The entries of a section, in the order they are read.
inline constexpr std::array<core::Status, 2> STATUS_ENTRIES = {core::Status::andamento,
                                                               core::Status::concluido};

// Largest colours file read: a real one is a few KB, and the parsed document costs about four
// times the file.
inline constexpr std::uintmax_t MAX_COLOURS_FILE_BYTES = std::uintmax_t{4} << 20;

// A Stop naming the colours file and its size when it is larger than MAX_COLOURS_FILE_BYTES,
// told before anything of it is read.
void require_colours_size(const std::string& path);

// Reads the colours file (after require_colours_size) as one JSON document
// (inputs::read_json_file, naming it "arquivo de cores").
nlohmann::json load_colours(const std::string& path);

// The "quinzena" section. A "duracao_dias" below 1 is a Stop; other faults std::runtime_error.
FortnightSettings read_fortnight_settings(const nlohmann::json& doc);

// The three activity sections, then "marcador_fracao", then "legenda" (read_legend). Missing
// sections and fields, colours that are not six hexadecimal digits, alphas outside 0 to 100 and
// unusable marker fractions are Stops; values of the wrong kind std::runtime_error. Whether markers
// of the fraction fit on a slide is the plan geometry's to judge (schedule::require_marker_fits).
ColourTables read_colour_tables(const nlohmann::json& doc);

// A key of the colours file: the object that holds it ("geotecnia.andamento"; empty for the top
// level) and its own name ("borda").
struct JsonKey {
    std::string object;
    std::string field;
};

// The key as the stops name it, 'borda' em "geotecnia.andamento" ('marcador_fracao' at the top
// level), and its whole path, geotecnia.andamento.borda, as the other failures name it.
std::string quoted(const JsonKey& key);
std::string path_of(const JsonKey& key);

// How a conversion fails on a value of the wrong kind: std::runtime_error, as the sections the
// file has always had do, or a Stop, as the sections added since do.
enum class KindFault { unexpected, stop };

// The conversions of the file's values; `key` is the key the value was read from. A value that
// does not convert fails, as `fault` says, naming the key's path and the value.

// A JSON number truncated toward zero; a string holding an optionally signed decimal integer with
// white space around it; true and false as 1 and 0.
long long whole_number_of(const nlohmann::json& v, const JsonKey& key,
                          KindFault fault = KindFault::unexpected);

// A JSON number; a string holding a decimal number (sign, fraction and exponent optional) with
// white space around it, rounded to the nearest double (so "1e400" is infinite); true and false
// as 1 and 0.
double number_of(const nlohmann::json& v, const JsonKey& key,
                 KindFault fault = KindFault::unexpected);

// A string holding an ISO 8601 date (core::parse_iso_date).
core::Date date_of(const nlohmann::json& v, const JsonKey& key,
                   KindFault fault = KindFault::unexpected);

// A string without its leading "#"s, in upper case; a Stop unless that leaves six hexadecimal
// digits.
std::string colour_of(const nlohmann::json& v, const JsonKey& key,
                      KindFault fault = KindFault::unexpected);

// A percentage of opacity, 0 to 100 (else a Stop), in thousandths of a percent, rounded half to
// even.
long long alpha_of(const nlohmann::json& v, const JsonKey& key,
                   KindFault fault = KindFault::unexpected);

}  // namespace quinzenas::inputs
