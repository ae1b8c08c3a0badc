/*
 * Reads the optional "realizado" section: the status date, the first "Planejamento" column of the
 * actual start and end dates, and the colours of late work. Each fault is a Stop, so the shared
 * conversions are called with KindFault::stop. read_progress_settings returns the settings.
 * add_late_colours then writes the late colours into the tables under Status::atrasado for every
 * activity, which is what add_late_legend looks up.
 */
#include "inputs/progress_settings.hpp"

#include "core/activity.hpp"
#include "core/stop.hpp"
#include "core/text.hpp"
#include "inputs/colours.hpp"
#include "inputs/json_file.hpp"

namespace quinzenas::inputs {

namespace {

using core::Stop;
using nlohmann::json;

constexpr const char* SECTION = "realizado";
// Column H counted from 1, after which the progress columns must begin.
constexpr std::size_t COLUMN_H = 8;

// The column that letters name ("I", "AB"), counted from 1, of either case; none for anything
// else or for a column far beyond any sheet.
std::optional<std::size_t> column_of_letters(const std::string& letters) {
    // At most three letters are accepted. The largest, "ZZZ", is 18278, far below any overflow.
    // For example, "AB" gives 1 * 26 + 2 = 28.
    if (letters.empty() || letters.size() > 3) return std::nullopt;
    std::size_t column = 0;
    for (char c : letters) {
        // Lower case is folded, so "ab" reads as "AB".
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return std::nullopt;
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
    }
    return column;
}

std::size_t first_column_of(const json& v) {
    const JsonKey key{SECTION, "primeira_coluna"};
    // A value that is not a string becomes none, so it gets the same Stop as bad letters.
    const std::optional<std::size_t> column =
        v.is_string() ? column_of_letters(v.get<std::string>()) : std::nullopt;
    // The column must lie strictly after H and no later than MAX_FIRST_PROGRESS_COLUMN. "H" gives
    // 8 and is refused, while "I" gives 9 and passes.
    if (!column || *column <= COLUMN_H || *column > MAX_FIRST_PROGRESS_COLUMN) {
        throw Stop("o campo " + quoted(key) +
                   " no JSON de cores deve ser a letra de uma coluna da aba \"Planejamento\" "
                   "depois de H, como \"I\" (a primeira de seis colunas com o inicio e o termino "
                   "realizados da geotecnia, da infraestrutura e da superestrutura, ate " +
                   core::column_letters(MAX_FIRST_PROGRESS_COLUMN) + "), mas vale " +
                   shown_json(v) + ".");
    }
    return *column;
}

LateColours late_colours_of(const json& v) {
    const std::string path = std::string(SECTION) + ".atrasado";
    if (!v.is_object()) {
        throw Stop("a chave " + path +
                   " do arquivo de cores deve ser um objeto ({ ... }) com \"preenchimento\", "
                   "\"borda\" e \"alpha_preenchimento\", mas vale " +
                   shown_json(v) + ".");
    }
    // Each key present replaces the matching LateColours default, and the others keep theirs.
    LateColours late;
    if (const auto it = v.find("preenchimento"); it != v.end()) {
        late.fill = colour_of(*it, {path, "preenchimento"}, KindFault::stop);
    }
    if (const auto it = v.find("borda"); it != v.end()) {
        late.border = colour_of(*it, {path, "borda"}, KindFault::stop);
    }
    if (const auto it = v.find("alpha_preenchimento"); it != v.end()) {
        late.alpha = alpha_of(*it, {path, "alpha_preenchimento"}, KindFault::stop);
    }
    return late;
}

}  // namespace

std::optional<ProgressSettings> read_progress_settings(const json& doc) {
    if (!doc.is_object()) return std::nullopt;  // read_fortnight_settings reports it
    const auto section = doc.find(SECTION);
    if (section == doc.end()) return std::nullopt;
    if (!section->is_object()) {
        throw Stop(
            "a chave realizado do arquivo de cores deve ser um objeto ({ ... }) com "
            "\"data_corte\", como {\"data_corte\": \"2027-01-20\"}, mas vale " +
            shown_json(*section) + ".");
    }
    ProgressSettings s;
    const auto cut = section->find("data_corte");
    // Only "data_corte" is required; "primeira_coluna" and "atrasado" fall back to the defaults of
    // ProgressSettings.
    if (cut == section->end()) {
        throw Stop(
            "falta o campo 'data_corte' em \"realizado\" no JSON de cores (a data da "
            "situacao da obra, como \"2027-01-20\").");
    }
    s.status_date = date_of(*cut, {SECTION, "data_corte"}, KindFault::stop);
    if (const auto it = section->find("primeira_coluna"); it != section->end()) {
        s.first_column = first_column_of(*it);
    }
    if (const auto it = section->find("atrasado"); it != section->end()) {
        s.late = late_colours_of(*it);
    }
    return s;
}

// All three activities get the same fill, border and alpha. operator[] inserts the atrasado keys
// or replaces them if present.
void add_late_colours(ColourTables& tables, const LateColours& late) {
    for (const ActivitySection& a : JSON_KEY) {
        const core::ColourKey key{a.act, core::Status::atrasado};
        tables.color_hex[key] = late.fill;
        tables.border_hex[key] = late.border;
        tables.alpha_drawing_st[key] = late.alpha;
    }
}

}  // namespace quinzenas::inputs
