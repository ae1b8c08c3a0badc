#include "inputs/workbook.hpp"

#include <stdexcept>
#include <string_view>

#include "core/number_text.hpp"
#include "core/quote.hpp"
#include "core/stop.hpp"
#include "core/text.hpp"
#include "inputs/actual_dates.hpp"
#include "spreadsheet/spreadsheet.hpp"

namespace quinzenas::inputs {

namespace {

using core::Activity;
using core::number_text;
using spreadsheet::CellValue;
using spreadsheet::DateTime;
using spreadsheet::Duration;
using spreadsheet::TimeOfDay;

constexpr const char* SHEET_NAME = "Planejamento";
constexpr std::size_t FIRST_ROW = 4;

// Columns A to H; B holds the quadrant code, C to H the starts and ends.
constexpr std::size_t COLUMNS = 8;
constexpr std::size_t COL_CODE = 1;
constexpr std::size_t COL_GEO = 2;
constexpr std::size_t COL_INF = 4;
constexpr std::size_t COL_SUP = 6;

// White space trimmed from both ends of a code: ASCII white space and the Unicode spaces, in
// UTF-8 (no-break space, the typographic spaces, line and paragraph separators, ideographic
// space, next line).
constexpr std::string_view UNICODE_SPACES[] = {
    "\xC2\xA0",     "\xC2\x85",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

// Most quadrant rows a workbook may hold. A plan has hundreds (the site grid has 288 cells); every
// quadrant is kept for the whole run and drawn on every fortnight slide it has started by, so a
// sheet with far more is a mistake (a row filled down to the sheet's end) that would cost memory
// and a deck nobody can read: at this limit a run takes about 140 MB, at 1,000,000 rows it
// would need gigabytes and a slide too large to write.
constexpr std::size_t MAX_QUADRANTS = 50'000;

// Longest code handed to the pattern matcher, whose backtracking recurses once per character:
// far beyond any real code, far below what the stack bears. A longer text shaped like a code
// ends the run with an error rather than be skipped unseen.
constexpr std::size_t MAX_CODE_CHARS = 200;

std::string_view trimmed(std::string_view s) {
    for (bool cut = true; cut && !s.empty();) {
        cut = false;
        if (core::is_ascii_space(s.front())) {
            s.remove_prefix(1);
            cut = true;
        }
        if (!s.empty() && core::is_ascii_space(s.back())) {
            s.remove_suffix(1);
            cut = true;
        }
        for (std::string_view space : UNICODE_SPACES) {
            if (s.starts_with(space)) {
                s.remove_prefix(space.size());
                cut = true;
            }
            if (s.ends_with(space)) {
                s.remove_suffix(space.size());
                cut = true;
            }
        }
    }
    return s;
}

// What any code has: only digits, upper-case letters, "-" and "/", with two "-" and one "/".
// A text without it is no code, however long.
bool could_be_code(std::string_view s) {
    int hyphens = 0, slashes = 0;
    for (char c : s) {
        if (c == '-') {
            ++hyphens;
        } else if (c == '/') {
            ++slashes;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return hyphens == 2 && slashes == 1;
}

long long column_number(const std::string& digits, std::string_view code, std::size_t row) {
    const std::optional<long long> n = core::number_in<long long>(digits);
    if (!n) {
        throw std::runtime_error("numero de coluna grande demais no quadrante " +
                                 core::quote(code) + " da celula " + cell_ref(row, COL_CODE));
    }
    return *n;
}

// What a column of the sheet holds, as the reader's errors name its cells; `column` counts from
// 1 for column A, `actual_first` is the first column of the actual dates (0 for none).
std::string column_role(std::size_t column, std::size_t actual_first) {
    if (column == COL_CODE + 1) return "codigo do quadrante";
    if (actual_first != 0 && column >= actual_first && column < actual_first + ACTUAL_COLUMNS) {
        const std::size_t at = column - actual_first;
        return actual_role(at < 2   ? Activity::geo
                           : at < 4 ? Activity::inf
                                    : Activity::sup,
                           at % 2 != 0);
    }
    if (column < COL_GEO + 1 || column > COLUMNS) return "";
    const std::size_t at = column - 1 - COL_GEO;
    const Activity a = at < 2 ? Activity::geo : at < 4 ? Activity::inf : Activity::sup;
    return std::string(at % 2 ? "termino" : "inicio") + " da " + core::activity_name(a);
}

// "12:30", or "12:30:15" when the seconds are not whole minutes.
std::string clock_text(double seconds) {
    if (!(seconds >= 0 && seconds < 1e9)) return number_text(seconds) + " segundos";
    const long long total = static_cast<long long>(seconds);
    const auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    std::string s = two(total / 3600) + ":" + two(total / 60 % 60);
    if (total % 60 != 0) s += ":" + two(total % 60);
    return s;
}

// A value of the workbook as the planner recognises it in a spreadsheet program: its kind and
// its value ("texto 'x'", "numero 0", "data 14/12/2026", "vazio").
std::string value_words(const CellValue& v) {
    struct Words {
        std::string operator()(const std::monostate&) const { return "vazio"; }
        std::string operator()(const std::string& s) const {
            return "texto " + core::quote(s, '\'');
        }
        std::string operator()(double d) const { return "numero " + number_text(d); }
        std::string operator()(bool b) const {
            return std::string("valor logico ") + (b ? "VERDADEIRO" : "FALSO");
        }
        std::string operator()(const DateTime& dt) const {
            return "data e hora " + core::fmt(dt.date) + " " + clock_text(dt.seconds);
        }
        std::string operator()(const core::Date& d) const { return "data " + core::fmt(d); }
        std::string operator()(const TimeOfDay& t) const { return "hora " + clock_text(t.seconds); }
        std::string operator()(const Duration& u) const {
            return "duracao de " + number_text(u.days) + " dias";
        }
    };
    return std::visit(Words{}, v);
}

// Values that are no date and that the calendar takes for a blank cell: the number zero, the
// empty text, FALSE and a zero duration.
bool is_blank(const CellValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d == 0;
    if (const std::string* s = std::get_if<std::string>(&v)) return s->empty();
    if (const bool* b = std::get_if<bool>(&v)) return !*b;
    if (const Duration* u = std::get_if<Duration>(&v)) return u->days == 0;
    return false;
}

// The day of a start or end cell: a date, or a date-time without its time. Any other value that
// is not empty goes to `planning.undated` as the start (`end` false) or end of activity `a` of
// the quadrant about to be added.
std::optional<core::Date> date_at(const CellValue& v, Activity a, bool end, Planning& planning) {
    if (const core::Date* d = std::get_if<core::Date>(&v)) return *d;
    if (const DateTime* dt = std::get_if<DateTime>(&v)) return dt->date;
    if (!std::holds_alternative<std::monostate>(v)) {
        planning.undated.push_back({planning.quads.size(), a, end, is_blank(v), value_words(v)});
    }
    return std::nullopt;
}

Span span_at(const std::vector<CellValue>& cells, std::size_t column, Activity a,
             Planning& planning) {
    // Start before end, as Planning::undated is ordered.
    std::optional<core::Date> start = date_at(cells[column], a, false, planning);
    return Span{start, date_at(cells[column + 1], a, true, planning)};
}

// An actual start or end: its day, or none for a cell that holds none (empty, or a value the
// calendar takes for a blank cell); any other value goes to `undated`, in words.
std::optional<core::Date> actual_at(const CellValue& v, std::vector<UndatedActual>& undated,
                                    std::size_t quad, Activity a, bool end) {
    if (const core::Date* d = std::get_if<core::Date>(&v)) return *d;
    if (const DateTime* dt = std::get_if<DateTime>(&v)) return dt->date;
    if (!std::holds_alternative<std::monostate>(v) && !is_blank(v)) {
        undated.push_back({quad, a, end, value_words(v)});
    }
    return std::nullopt;
}

Span actual_span_at(const std::vector<CellValue>& cells, std::size_t index,
                    std::vector<UndatedActual>& undated, std::size_t quad, Activity a) {
    std::optional<core::Date> start = actual_at(cells[index], undated, quad, a, false);
    return Span{start, actual_at(cells[index + 1], undated, quad, a, true)};
}

}  // namespace

const Span& actual_span_of(const Quadrant& q, Activity a) {
    return a == Activity::geo ? q.geo_real : a == Activity::inf ? q.inf_real : q.sup_real;
}

const Span& span_of(const Quadrant& q, Activity a) {
    switch (a) {
        case Activity::geo:
            return q.geo;
        case Activity::inf:
            return q.inf;
        case Activity::sup:
            return q.sup;
    }
    throw std::runtime_error("atividade desconhecida");
}

std::string cell_ref(std::size_t row, std::size_t column) {
    return std::string(SHEET_NAME) + "!" + core::column_letters(column + 1) + std::to_string(row);
}

std::string code_cell(const Quadrant& q) { return cell_ref(q.row, COL_CODE); }

std::string date_cell(const Quadrant& q, Activity a, bool end) {
    const std::size_t first = a == Activity::geo ? COL_GEO : a == Activity::inf ? COL_INF : COL_SUP;
    return cell_ref(q.row, first + (end ? 1 : 0));
}

std::string code_of(const Quadrant& q) {
    return std::to_string(q.c1) + "-" + std::to_string(q.c2) + "/" + q.r1 + "-" + q.r2;
}

const std::regex& pat() {
    static const std::regex PAT("^(\\d+)-(\\d+)/([A-Z0-9]+)-([A-Z0-9]+)$", std::regex::ECMAScript);
    return PAT;
}

Planning parse_quads(const std::string& path, std::size_t actual_first_column) {
    const std::regex& code_pattern = pat();
    Planning planning;
    std::vector<Quadrant>& quads = planning.quads;
    // Columns B to H, and with actual dates up to their last, leaving out what lies between.
    spreadsheet::CellWindow window{FIRST_ROW, COL_CODE + 1, COLUMNS};
    if (actual_first_column != 0) {
        window.last_column = actual_first_column + ACTUAL_COLUMNS - 1;
        if (actual_first_column > COLUMNS + 1) {
            window.gap_first = COLUMNS + 1;
            window.gap_last = actual_first_column - 1;
        }
    }
    const std::size_t actual = actual_first_column == 0 ? 0 : actual_first_column - 1;
    std::vector<UndatedActual> undated;
    spreadsheet::read_sheet(
        path, SHEET_NAME, window,
        [&](std::size_t row, const std::vector<CellValue>& cells) {
            const auto* text = std::get_if<std::string>(&cells[COL_CODE]);
            if (!text) return;
            const std::string_view code = trimmed(*text);
            if (!could_be_code(code)) return;
            if (code.size() > MAX_CODE_CHARS) {
                throw std::runtime_error("codigo de quadrante longo demais na celula " +
                                         cell_ref(row, COL_CODE) + ": " +
                                         std::to_string(code.size()) + " caracteres, mais que " +
                                         std::to_string(MAX_CODE_CHARS));
            }
            std::match_results<std::string_view::const_iterator> m;
            if (!std::regex_match(code.begin(), code.end(), m, code_pattern)) return;
            if (quads.size() == MAX_QUADRANTS) {
                throw core::Stop("a aba \"Planejamento\" tem mais de " +
                                 std::to_string(MAX_QUADRANTS) +
                                 " linhas de quadrante, o maximo que o programa le: a linha " +
                                 std::to_string(row) +
                                 " ja passa dele. Apague as linhas que sobram e execute "
                                 "novamente.");
            }
            Quadrant q;
            q.c1 = column_number(m[1].str(), code, row);
            q.c2 = column_number(m[2].str(), code, row);
            q.r1 = m[3].str();
            q.r2 = m[4].str();
            q.geo = span_at(cells, COL_GEO, Activity::geo, planning);
            q.inf = span_at(cells, COL_INF, Activity::inf, planning);
            q.sup = span_at(cells, COL_SUP, Activity::sup, planning);
            if (actual_first_column != 0) {
                const std::size_t at = quads.size();
                q.geo_real = actual_span_at(cells, actual, undated, at, Activity::geo);
                q.inf_real = actual_span_at(cells, actual + 2, undated, at, Activity::inf);
                q.sup_real = actual_span_at(cells, actual + 4, undated, at, Activity::sup);
            }
            q.row = row;
            quads.push_back(std::move(q));
        },
        [actual_first_column](std::size_t column) {
            return column_role(column, actual_first_column);
        });
    if (!undated.empty()) fail_undated_actual(undated, quads, actual_first_column);
    return planning;
}

void check_quads(const std::vector<Quadrant>& quads) {
    if (quads.empty()) {
        throw core::Stop("nenhum quadrante valido foi lido da planilha (aba \"Planejamento\").");
    }
}

}  // namespace quinzenas::inputs
