#include "inputs/json_file.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "core/paths.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "core/text.hpp"

namespace quinzenas::inputs {

namespace {

using nlohmann::json;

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

}  // namespace

nlohmann::json read_json_file(const std::string& path, const std::string& what) {
    std::ifstream in(core::system_path(path), std::ios::binary);
    if (!in) throw std::runtime_error("nao foi possivel abrir o " + what + ": " + path);
    std::string text;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw std::runtime_error("nao foi possivel ler o " + what + ": " + path);
    // The parser would skip a byte-order mark; the file is plain UTF-8 without one.
    if (text.starts_with("\xEF\xBB\xBF")) {
        throw std::runtime_error("o " + what +
                                 " comeca com uma marca de ordem de bytes (BOM): " + path +
                                 ": ele deve ser salvo em UTF-8 sem essa marca; " + SAVE_AS_UTF8);
    }
    // A file saved in another encoding (ANSI, Windows-1252) is told apart from a syntax error.
    if (const std::size_t bad = core::first_bad_utf8(text); bad != std::string_view::npos) {
        const auto [line, column] = character_place(text, bad);
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[bad]));
        throw std::runtime_error(
            "o " + what + " nao esta em UTF-8: " + path + ": o byte " + byte + " na linha " +
            std::to_string(line) + ", coluna " + std::to_string(column) +
            " nao forma um caractere UTF-8 (o arquivo foi salvo em outra codificacao, como ANSI "
            "ou Windows-1252, talvez por causa de um acento); " +
            SAVE_AS_UTF8);
    }
    // Writing a value out, as the messages about wrong values do, recurses once per level of
    // nesting: a file nested deeper than any written by hand is refused before it is written out.
    const json::parser_callback_t within_depth = [&](int depth, json::parse_event_t, json&) {
        if (depth > MAX_JSON_DEPTH) {
            throw std::runtime_error("o " + what + " tem mais de " +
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
            "o " + what + " nao e um JSON valido: " + path +
            ": o texto deixa de seguir as regras do JSON na linha " + std::to_string(line) +
            ", coluna " + std::to_string(column) +
            " (confira virgulas, aspas, chaves e colchetes ate esse ponto); o leitor de JSON "
            "diz: " +
            report.error);
    }
    return doc;
}

std::string shown_json(const nlohmann::json& v) {
    return core::shown(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void wrong_value(const std::string& key, const std::string& expected, const nlohmann::json& v) {
    throw core::Stop("o campo '" + key + "' no JSON de cores deve ser " + expected +
                     " (valor: " + shown_json(v) + ").");
}

const nlohmann::json& required_field(const nlohmann::json& obj, const std::string& path,
                                     const char* name) {
    const auto it = obj.find(name);
    if (it == obj.end()) {
        throw core::Stop("falta o campo '" + std::string(name) + "' em \"" + path +
                         "\" no JSON de cores.");
    }
    return *it;
}

}  // namespace quinzenas::inputs
