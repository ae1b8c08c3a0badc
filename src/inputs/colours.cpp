/*
 * Reads the colours JSON file and turns its keys into typed values. load_colours checks the file's
 * size and then parses it. read_fortnight_settings and read_colour_tables walk the parsed
 * document, and each value passes through a converter that accepts booleans, numbers and number
 * text. Through fail, a converter throws a Stop or a runtime_error depending on the KindFault it
 * is given. Bad colours and out-of-range values are always Stops, and a key that is not an object
 * is always a runtime_error.
 */
#include "inputs/colours.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/number_text.hpp"
#include "core/paths.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "core/text.hpp"
#include "inputs/json_file.hpp"
#include "inputs/legend.hpp"

namespace quinzenas::inputs {

namespace {

using core::ColourKey;
using core::Date;
using core::number_text;
using core::Status;
using core::Stop;
using nlohmann::json;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits at the start of `s`, removed from it.
std::string_view take_digits(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && is_digit(s[n])) ++n;
    const std::string_view digits = s.substr(0, n);
    s.remove_prefix(n);
    return digits;
}

// Accepts surrounding ASCII space, one optional sign and digits only: " -42 " gives -42, while
// "4.0", "+" and "" give nothing. The sign is put back in front of the digits handed to
// core::number_in.
std::optional<long long> parse_whole(std::string_view s) {
    s = core::trim_ascii_space(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::string_view digits = take_digits(s);
    if (digits.empty() || !s.empty()) return std::nullopt;
    return core::number_in<long long>((negative ? "-" : "") + std::string(digits));
}

// A decimal exponent, saturated far beyond any double's range.
long long exponent_value(std::string_view digits) {
    long long e = 0;
    // The cap of 10^12 keeps e * 10 + 9 far inside long long, so an exponent such as
    // "99999999999999999999" saturates at 10^12 instead of overflowing.
    for (char c : digits) e = std::min(e * 10 + (c - '0'), 1000000000000LL);
    return e;
}

// The text is checked by hand against sign, digits, an optional point with digits, and an optional
// exponent, with at least one digit around the point: ".5" and "5." pass, while "inf", "0x1p3" and
// "." fail. std::from_chars does not take a leading '+', so the sign is stripped here and only "-"
// is put back.
std::optional<double> parse_decimal(std::string_view s) {
    s = core::trim_ascii_space(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::string_view body = s;
    const std::string_view int_digits = take_digits(s);
    std::string_view frac_digits;
    if (!s.empty() && s.front() == '.') {
        s.remove_prefix(1);
        frac_digits = take_digits(s);
    }
    if (int_digits.empty() && frac_digits.empty()) return std::nullopt;
    long long exponent = 0;
    if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
        s.remove_prefix(1);
        bool exp_negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            exp_negative = s.front() == '-';
            s.remove_prefix(1);
        }
        const std::string_view exp_digits = take_digits(s);
        // An "e" with no digits after it, as in "1e" or "1e+", is refused.
        if (exp_digits.empty()) return std::nullopt;
        exponent = exp_negative ? -exponent_value(exp_digits) : exponent_value(exp_digits);
    }
    if (!s.empty()) return std::nullopt;

    const std::string text = (negative ? "-" : "") + std::string(body);
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (end != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Beyond the largest double or below the smallest one: the nearest double is then an
        // infinity or a zero, told apart by the decimal magnitude of the first non-zero digit.
        const std::size_t lead = int_digits.find_first_not_of('0');
        // For "1e400", int_digits is "1" with lead 0, so the magnitude is 1 - 0 - 1 + 400 = 400
        // and the result is an infinity. For "0.0001e-400", the first non-zero fraction digit is
        // at 3, so the magnitude is -3 - 1 - 400 = -404 and the result is 0.
        const long long magnitude =
            lead != std::string_view::npos
                ? static_cast<long long>(int_digits.size() - lead) - 1 + exponent
                : -static_cast<long long>(frac_digits.find_first_not_of('0')) - 1 + exponent;
        value = magnitude >= 0 ? HUGE_VAL : 0.0;
        if (negative) value = -value;
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

// The message names the key's dotted path and the value found. Only KindFault::stop makes it a
// Stop; the default gives a runtime_error.
[[noreturn]] void fail(const JsonKey& key, const char* expected, const json& v,
                       KindFault fault = KindFault::unexpected) {
    const std::string text = "a chave " + path_of(key) + " do arquivo de cores deve ser " +
                             expected + ", mas vale " + shown_json(v);
    if (fault == KindFault::stop) throw Stop(text + ".");
    throw std::runtime_error(text);
}

// Each caller first requires `obj` to be an object.
const json* find(const json& obj, const char* key) {
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The whole file, or the value of the key at `path`, must be an object ({ ... }).
void require_object(const json& v, const std::string& path) {
    if (v.is_object()) return;
    if (path.empty()) {
        throw std::runtime_error(
            "o arquivo de cores deve ter um objeto ({ ... }) no nivel mais alto, mas tem " +
            shown_json(v));
    }
    throw std::runtime_error("a chave " + path +
                             " do arquivo de cores deve ser um objeto ({ ... }), mas vale " +
                             shown_json(v));
}

}  // namespace

// size >> 20 counts whole mebibytes, rounding down, so 3,500,000 bytes shows as "3 MB"; when that
// count is 0, the byte count is shown instead.
void require_colours_size(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(core::system_path(path), ec);
    // A file whose size cannot be told is left to the reading, which names what is wrong.
    if (ec || size <= MAX_COLOURS_FILE_BYTES) return;
    const std::uintmax_t mb = size >> 20;
    throw Stop("o arquivo de cores " +
               core::quote(core::utf8_of(core::path_from_utf8(path).filename()), '\'') + " tem " +
               (mb > 0 ? std::to_string(mb) + " MB" : std::to_string(size) + " bytes") +
               "; um arquivo de cores tem poucos KB, e o limite e " +
               std::to_string(MAX_COLOURS_FILE_BYTES >> 20) + " MB. Confira se e o arquivo certo.");
}

// The size is checked before parsing, so an oversized file is refused without being read as JSON.
nlohmann::json load_colours(const std::string& path) {
    require_colours_size(path);
    return read_json_file(path, "arquivo de cores");
}

// {"quinzena", "duracao_dias"} gives 'duracao_dias' em "quinzena"; a key with no object, such as
// marcador_fracao, gives just 'marcador_fracao'.
std::string quoted(const JsonKey& key) {
    return "'" + key.field + "'" + (key.object.empty() ? "" : " em \"" + key.object + "\"");
}

std::string path_of(const JsonKey& key) {
    return key.object.empty() ? key.field : key.object + "." + key.field;
}

// true gives 1, and an unsigned value above the long long maximum fails. A float is truncated
// toward zero, so 2.9 gives 2 and -2.9 gives -2. Text goes through parse_whole, so "12" gives 12
// while "12.5" fails.
long long whole_number_of(const json& v, const JsonKey& key, KindFault fault) {
    const char* expected = "um numero inteiro";
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            fail(key, expected, v, fault);
        }
        return static_cast<long long>(u);
    }
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double t = std::trunc(v.get<double>());
        // -2^63 <= t < 2^63, both bounds exact doubles.
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) {
            fail(key, expected, v, fault);
        }
        return static_cast<long long>(t);
    }
    if (v.is_string()) {
        if (const std::optional<long long> n = parse_whole(v.get_ref<const std::string&>())) {
            return *n;
        }
    }
    // Reached by null, arrays, objects and text that is no whole number.
    fail(key, expected, v, fault);
}

// Text goes through parse_decimal, so "1e400" yields an infinity here; callers that need a finite
// value check for it themselves.
double number_of(const json& v, const JsonKey& key, KindFault fault) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        if (const std::optional<double> x = parse_decimal(v.get_ref<const std::string&>())) {
            return *x;
        }
    }
    fail(key, "um numero", v, fault);
}

// Only text is accepted; a number is never read as a date.
Date date_of(const json& v, const JsonKey& key, KindFault fault) {
    if (v.is_string()) {
        if (const std::optional<Date> d = core::parse_iso_date(v.get_ref<const std::string&>())) {
            return *d;
        }
    }
    fail(key, "uma data no formato AAAA-MM-DD (como 2026-12-14)", v, fault);
}

// A value that is not text fails through fail with the given fault. Text that is not six hex
// digits is always a Stop, and the message quotes the text as it stands after the '#' prefix is
// removed and the letters are upper-cased.
std::string colour_of(const json& v, const JsonKey& key, KindFault fault) {
    if (!v.is_string()) fail(key, "um texto com uma cor (como \"#FF8800\")", v, fault);
    std::string hex = v.get<std::string>();
    // Every leading '#' is dropped, so "##ff8800" becomes "FF8800". A text of only '#' is erased
    // entirely and then fails the length check.
    hex.erase(0, hex.find_first_not_of('#'));
    for (char& c : hex) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const bool six_hex =
        hex.size() == 6 && hex.find_first_not_of(core::HEX_DIGITS) == std::string::npos;
    if (!six_hex) {
        throw Stop("cor invalida " + core::quote(hex, '\'') + " no campo " + quoted(key) +
                   " no JSON de cores (use 6 digitos hexadecimais, como FF8800).");
    }
    return hex;
}

// Percent becomes thousandths: 50 gives 50000 and 100 gives 100000, the same as the default used
// when the key is absent. A NaN fails the range check.
long long alpha_of(const json& v, const JsonKey& key, KindFault fault) {
    const double percent = number_of(v, key, fault);
    if (!(percent >= 0 && percent <= 100)) {
        throw Stop("o campo " + quoted(key) +
                   " no JSON de cores deve estar entre 0 e 100 (valor: " + number_text(percent) +
                   ").");
    }
    // The default rounding mode takes a value halfway between two integers to the even one.
    return static_cast<long long>(std::nearbyint(percent * 1000));
}

// Without a "quinzena" object the FortnightSettings defaults are kept. Each of its keys is
// optional and overwrites only its own default. These keys use the default fault, so a wrong kind
// is a runtime_error, while a duration below 1 is a Stop.
FortnightSettings read_fortnight_settings(const json& doc) {
    require_object(doc, "");
    FortnightSettings s;
    const json* q = find(doc, "quinzena");
    if (!q) return s;
    require_object(*q, "quinzena");

    if (const json* v = find(*q, "duracao_dias")) {
        const JsonKey key{"quinzena", "duracao_dias"};
        s.period_days = whole_number_of(*v, key);
        if (s.period_days < 1) {
            throw Stop("o campo " + quoted(key) +
                       " no JSON de cores deve ser pelo menos 1 (valor: " +
                       std::to_string(s.period_days) + ").");
        }
    }
    if (const json* v = find(*q, "data_inicio")) {
        s.start = date_of(*v, {"quinzena", "data_inicio"});
    }
    if (const json* v = find(*q, "numero_inicial")) {
        s.first_num = whole_number_of(*v, {"quinzena", "numero_inicial"});
    }
    return s;
}

ColourTables read_colour_tables(const json& doc) {
    require_object(doc, "");
    ColourTables t;
    // Sections are read in JSON_KEY order, so the first missing section or entry is the one
    // reported.
    for (const ActivitySection& a : JSON_KEY) {
        const std::string section = a.section;
        const json* sec = find(doc, a.section);
        if (!sec) throw Stop("o JSON de cores nao tem a secao \"" + section + "\".");
        require_object(*sec, section);

        for (const Status st : STATUS_ENTRIES) {
            const std::string path = section + "." + core::status_name(st);
            // Builds the Stop and leaves throwing it to the caller, so every missing field is
            // reported with the same wording.
            const auto missing = [&](const char* field) {
                return Stop("falta o campo '" + std::string(field) + "' em \"" + path +
                            "\" no JSON de cores.");
            };
            const json* entry = find(*sec, core::status_name(st));
            if (!entry) throw missing(core::status_name(st));
            require_object(*entry, path);

            const ColourKey key{a.act, st};
            const json* fill = find(*entry, "preenchimento");
            if (!fill) throw missing("preenchimento");
            t.color_hex[key] = colour_of(*fill, {path, "preenchimento"});

            const json* border = find(*entry, "borda");
            if (!border) throw missing("borda");
            t.border_hex[key] = colour_of(*border, {path, "borda"});

            const json* alpha = find(*entry, "alpha_preenchimento");
            // A missing alpha means fully opaque, 100000 in alpha_of's thousandths of a percent.
            t.alpha_drawing_st[key] =
                alpha ? alpha_of(*alpha, {path, "alpha_preenchimento"}) : 100000;
        }
    }

    if (const json* v = find(doc, "marcador_fracao")) {
        const JsonKey key{"", "marcador_fracao"};
        const double frac = number_of(*v, key);
        // Text such as "1e400" reaches here as an infinity through number_of and is refused along
        // with NaN and negative values.
        if (!(std::isfinite(frac) && frac >= 0)) {
            throw Stop("o campo " + quoted(key) +
                       " no JSON de cores deve ser um numero nao negativo (valor: " +
                       number_text(frac) + ").");
        }
        t.marker_frac = frac;
    }
    // The legend is read last because read_legend is given the tables filled above.
    t.legend = read_legend(doc, t);
    return t;
}

}  // namespace quinzenas::inputs
