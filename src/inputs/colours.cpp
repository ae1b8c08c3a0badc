#include "inputs/colours.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/number_text.hpp"
#include "core/paths.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"

namespace quinzenas::inputs {

namespace {

using core::ColourKey;
using core::Date;
using core::number_text;
using core::Status;
using core::Stop;
using nlohmann::json;

// Deepest nesting of arrays and objects a colours file may have.
constexpr int MAX_JSON_DEPTH = 512;

// Parses without building anything, to keep the parser's report of why a text is not JSON.
struct ParseErrorReport : nlohmann::json_sax<json> {
    std::string error;
    std::size_t position = 0;  // characters read when the parser stopped
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const json::exception& ex) override {
        error = ex.what();
        position = at;
        return false;
    }
};

// The line and column, counted from 1, of the character the parser stopped at, after the
// `position` characters it read, as the parser itself counts them.
std::pair<std::size_t, std::size_t> line_and_column(const std::string& text, std::size_t position) {
    const std::string_view read = std::string_view(text).substr(0, position);
    const std::size_t last_break = read.rfind('\n');
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    return {line, last_break == std::string_view::npos ? position : position - last_break - 1};
}

// The offset of the first byte of `text` that is not part of a well-formed UTF-8 character (no
// overlong forms, no surrogates, nothing past U+10FFFF), or npos when there is none.
std::size_t first_bad_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        unsigned char low = 0x80;  // the range of the second byte
        unsigned char high = 0xBF;
        if (c < 0x80) {
            ++at;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;   // overlong
            if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;   // overlong
            if (c == 0xF4) high = 0x8F;  // past U+10FFFF
        } else {
            return at;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if (at + i >= text.size()) return at;
            const auto next = static_cast<unsigned char>(text[at + i]);
            if (i == 1 ? next < low || next > high : next < 0x80 || next > 0xBF) return at;
        }
        at += length;
    }
    return std::string_view::npos;
}

// The line and column, counted from 1 in characters, of the byte at `offset` of a text whose
// bytes before it are whole UTF-8 characters.
std::pair<std::size_t, std::size_t> character_place(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t last_break = before.rfind('\n');
    const std::string_view line_start =
        last_break == std::string_view::npos ? before : before.substr(last_break + 1);
    const auto characters =
        static_cast<std::size_t>(std::count_if(line_start.begin(), line_start.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return {1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
            characters + 1};
}

// How to save the file again in the one encoding it may have, in the editor every Windows has.
constexpr const char* SAVE_AS_UTF8 =
    "abra-o no Bloco de Notas, escolha Arquivo > Salvar como, em Codificacao escolha \"UTF-8\" "
    "(e nao \"UTF-8 com BOM\" nem \"ANSI\"), salve e execute novamente";

// A value as the messages show it: as JSON, cut and escaped like any value quoted.
std::string shown(const json& v) {
    return core::shown(v.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// The digits at the start of `s`, removed from it.
std::string_view take_digits(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && is_digit(s[n])) ++n;
    const std::string_view digits = s.substr(0, n);
    s.remove_prefix(n);
    return digits;
}

std::optional<long long> parse_whole(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::string_view digits = take_digits(s);
    if (digits.empty() || !s.empty()) return std::nullopt;
    const std::string text = (negative ? "-" : "") + std::string(digits);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A decimal exponent, saturated far beyond any double's range.
long long exponent_value(std::string_view digits) {
    long long e = 0;
    for (char c : digits) e = std::min(e * 10 + (c - '0'), 1000000000000LL);
    return e;
}

std::optional<double> parse_decimal(std::string_view s) {
    s = trim(s);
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

[[noreturn]] void fail(const JsonKey& key, const char* expected, const json& v) {
    throw std::runtime_error("a chave " + path_of(key) + " do arquivo de cores deve ser " +
                             expected + ", mas vale " + shown(v));
}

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
            shown(v));
    }
    throw std::runtime_error("a chave " + path +
                             " do arquivo de cores deve ser um objeto ({ ... }), mas vale " +
                             shown(v));
}

}  // namespace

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

nlohmann::json load_colours(const std::string& path) {
    require_colours_size(path);
    std::ifstream in(core::system_path(path), std::ios::binary);
    if (!in) throw std::runtime_error("nao foi possivel abrir o arquivo de cores: " + path);
    std::string text;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw std::runtime_error("nao foi possivel ler o arquivo de cores: " + path);
    // The parser would skip a byte-order mark; the file is plain UTF-8 without one.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        throw std::runtime_error(
            "o arquivo de cores comeca com uma marca de ordem de bytes (BOM): " + path +
            ": ele deve ser salvo em UTF-8 sem essa marca; " + SAVE_AS_UTF8);
    }
    // A file saved in another encoding (ANSI, Windows-1252) is told apart from a syntax error.
    if (const std::size_t bad = first_bad_utf8(text); bad != std::string_view::npos) {
        const auto [line, column] = character_place(text, bad);
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[bad]));
        throw std::runtime_error(
            "o arquivo de cores nao esta em UTF-8: " + path + ": o byte " + byte + " na linha " +
            std::to_string(line) + ", coluna " + std::to_string(column) +
            " nao forma um caractere UTF-8 (o arquivo foi salvo em outra codificacao, como ANSI "
            "ou Windows-1252, talvez por causa de um acento); " +
            SAVE_AS_UTF8);
    }
    // Writing a value out, as the messages about wrong values do, recurses once per level of
    // nesting: a file nested deeper than any written by hand is refused before it is written out.
    const json::parser_callback_t within_depth = [&](int depth, json::parse_event_t, json&) {
        if (depth > MAX_JSON_DEPTH) {
            throw std::runtime_error("o arquivo de cores tem mais de " +
                                     std::to_string(MAX_JSON_DEPTH) + " niveis aninhados: " + path);
        }
        return true;
    };
    json doc = json::parse(text, within_depth, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        ParseErrorReport report;
        json::sax_parse(text, &report);
        const auto [line, column] = line_and_column(text, report.position);
        throw std::runtime_error(
            "o arquivo de cores nao e um JSON valido: " + path +
            ": o texto deixa de seguir as regras do JSON na linha " + std::to_string(line) +
            ", coluna " + std::to_string(column) +
            " (confira virgulas, aspas, chaves e colchetes ate esse ponto); o leitor de JSON "
            "diz: " +
            report.error);
    }
    return doc;
}

std::string quoted(const JsonKey& key) {
    return "'" + key.field + "'" + (key.object.empty() ? "" : " em \"" + key.object + "\"");
}

std::string path_of(const JsonKey& key) {
    return key.object.empty() ? key.field : key.object + "." + key.field;
}

long long whole_number_of(const json& v, const JsonKey& key) {
    const char* expected = "um numero inteiro";
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
            fail(key, expected, v);
        }
        return static_cast<long long>(u);
    }
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double t = std::trunc(v.get<double>());
        // -2^63 <= t < 2^63, both bounds exact doubles.
        if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) fail(key, expected, v);
        return static_cast<long long>(t);
    }
    if (v.is_string()) {
        if (const std::optional<long long> n = parse_whole(v.get_ref<const std::string&>())) {
            return *n;
        }
    }
    fail(key, expected, v);
}

double number_of(const json& v, const JsonKey& key) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        if (const std::optional<double> x = parse_decimal(v.get_ref<const std::string&>())) {
            return *x;
        }
    }
    fail(key, "um numero", v);
}

Date date_of(const json& v, const JsonKey& key) {
    if (v.is_string()) {
        if (const std::optional<Date> d = core::parse_iso_date(v.get_ref<const std::string&>())) {
            return *d;
        }
    }
    fail(key, "uma data ISO 8601 (como 2026-12-14)", v);
}

std::string colour_of(const json& v, const JsonKey& key) {
    if (!v.is_string()) fail(key, "um texto com uma cor (como \"#FF8800\")", v);
    std::string hex = v.get<std::string>();
    hex.erase(0, hex.find_first_not_of('#'));
    for (char& c : hex) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const bool six_hex =
        hex.size() == 6 && hex.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    if (!six_hex) {
        throw Stop("cor invalida " + core::quote(hex, '\'') + " no campo " + quoted(key) +
                   " no JSON de cores (use 6 digitos hexadecimais, como FF8800).");
    }
    return hex;
}

long long alpha_of(const json& v, const JsonKey& key) {
    const double percent = number_of(v, key);
    if (!(percent >= 0 && percent <= 100)) {
        throw Stop("o campo " + quoted(key) +
                   " no JSON de cores deve estar entre 0 e 100 (valor: " + number_text(percent) +
                   ").");
    }
    // The default rounding mode takes a value halfway between two integers to the even one.
    return static_cast<long long>(std::nearbyint(percent * 1000));
}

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
    for (const ActivitySection& a : JSON_KEY) {
        const std::string section = a.section;
        const json* sec = find(doc, a.section);
        if (!sec) throw Stop("o JSON de cores nao tem a secao \"" + section + "\".");
        require_object(*sec, section);

        for (const Status st : STATUS_ENTRIES) {
            const std::string path = section + "." + core::status_name(st);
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
            t.alpha_drawing_st[key] =
                alpha ? alpha_of(*alpha, {path, "alpha_preenchimento"}) : 100000;
        }
    }

    if (const json* v = find(doc, "marcador_fracao")) {
        const JsonKey key{"", "marcador_fracao"};
        const double frac = number_of(*v, key);
        if (!(std::isfinite(frac) && frac >= 0)) {
            throw Stop("o campo " + quoted(key) +
                       " no JSON de cores deve ser um numero nao negativo (valor: " +
                       number_text(frac) + ").");
        }
        t.marker_frac = frac;
    }
    return t;
}

}  // namespace quinzenas::inputs
