/*
 * Reads the optional "curva_s" section of the colours document into a CurveSettings that starts
 * from its defaults and takes only the keys the section holds. The title is scanned byte by byte
 * for characters a slide cannot hold, and each weight under "pesos" is looked up by the activity
 * sections of JSON_KEY and stored at its activity's index. Every fault goes through wrong_value or
 * a Stop, so each one names its key.
 */
#include "inputs/curve_settings.hpp"

#include <cmath>
#include <string_view>

#include "core/stop.hpp"
#include "inputs/colours.hpp"
#include "inputs/json_file.hpp"

namespace quinzenas::inputs {

namespace {

using core::Stop;
using nlohmann::json;

constexpr const char* SECTION = "curva_s";

// A character the title may not hold: it could not be written into a slide (control characters
// but tab and line ends, U+FFFE and U+FFFF).
bool unwritable_at(std::string_view s, std::size_t i) {
    // Bytes below 0x20 other than tab, line feed and carriage return are refused. The UTF-8 forms
    // of U+FFFE and U+FFFF are EF BF BE and EF BF BF, and masking the last byte with 0xFE matches
    // both. The bounds test keeps the two look-ahead reads inside the string.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
    return c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
           (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE;
}

std::string title_of(const json& v, const std::string& key) {
    const std::string expected = "um texto (o titulo do slide da curva S)";
    if (!v.is_string()) wrong_value(key, expected, v);
    const std::string& text = v.get_ref<const std::string&>();
    // The first unwritable byte ends the scan, because wrong_value never returns.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (unwritable_at(text, i)) wrong_value(key, expected + " sem caracteres de controle", v);
    }
    return text;
}

double weight_of(const json& v, const std::string& key) {
    // isfinite refuses infinities and NaN, and the negated comparison refuses negatives.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || !(v.get<double>() >= 0)) {
        wrong_value(key, "um numero finito maior ou igual a zero", v);
    }
    return v.get<double>();
}

}  // namespace

std::optional<CurveSettings> read_curve_settings(const json& doc) {
    // A document that is not an object gives none here, as a document without the key does.
    if (!doc.is_object()) return std::nullopt;
    const auto section = doc.find(SECTION);
    if (section == doc.end()) return std::nullopt;
    if (!section->is_object()) wrong_value(SECTION, "um objeto ({ ... }), como {}", *section);
    CurveSettings s;
    const std::string key = SECTION;
    if (const auto t = section->find("titulo"); t != section->end()) {
        s.title = title_of(*t, key + ".titulo");
    }
    if (const auto w = section->find("pesos"); w != section->end()) {
        if (!w->is_object()) wrong_value(key + ".pesos", "um objeto ({ ... })", *w);
        for (const ActivitySection& a : JSON_KEY) {
            if (const auto v = w->find(a.section); v != w->end()) {
                // The weight is stored by the activity's enum value and not by JSON_KEY's order.
                // An activity the section omits keeps its default of 1.
                s.weights[static_cast<std::size_t>(a.act)] =
                    weight_of(*v, key + ".pesos." + a.section);
            }
        }
        // This test runs only when "pesos" is present. Because omitted entries stay 1, only three
        // explicit zeros reach it. For example, {"geotecnia": 0, "infraestrutura": 0} leaves
        // superestrutura at 1 and passes.
        if (s.weights == std::array<double, 3>{0, 0, 0}) {
            throw Stop("os pesos de '" + key +
                       ".pesos' no JSON de cores sao todos zero: de peso maior que zero a pelo "
                       "menos uma atividade (geotecnia, infraestrutura, superestrutura).");
        }
    }
    return s;
}

}  // namespace quinzenas::inputs
