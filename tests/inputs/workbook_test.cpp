#include "inputs/workbook.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/stop.hpp"
#include "spreadsheet/cell_text.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::inputs {
namespace {

using namespace quinzenas::core;
using namespace quinzenas::package;
using namespace quinzenas::spreadsheet;

using namespace std::chrono;

// A record as one line: "c1,c2,r1,r2 geo=start;end inf=start;end sup=start;end", each start or
// end "data:2026-12-20", "vazio", or the words of a value that is no date ("texto 'x'"), after
// "branco:" for a blank one.
std::vector<std::string> records(const Planning& planning) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < planning.quads.size(); ++i) {
        const Quadrant& q = planning.quads[i];
        const auto value = [&](Activity a, bool end) -> std::string {
            const std::optional<Date>& d = end ? span_of(q, a).end : span_of(q, a).start;
            if (d) return "data:" + iso(*d);
            for (const UndatedCell& u : planning.undated) {
                if (u.quad == i && u.act == a && u.end == end) {
                    return (u.blank ? "branco:" : "") + u.value;
                }
            }
            return "vazio";
        };
        const auto span = [&](Activity a) { return value(a, false) + ";" + value(a, true); };
        out.push_back(std::to_string(q.c1) + "," + std::to_string(q.c2) + "," + q.r1 + "," + q.r2 +
                      " geo=" + span(Activity::geo) + " inf=" + span(Activity::inf) +
                      " sup=" + span(Activity::sup));
    }
    return out;
}

std::vector<std::string> records_of(const std::string& fixture) {
    return records(parse_quads(test::fixture(fixture).string()));
}

// The records of planejamento.xlsx, row by row (see make_workbooks.py); the rows left out are
// 8 to 14 (codes that do not match, a number, an empty column B) and 18 (a formula saved without
// its result).
const std::vector<std::string> PLANEJAMENTO = {
    // row 4: built-in and custom date formats; 15:30 and 23:59 stay on their days
    "1,2,D,C geo=data:2026-12-20;data:2026-12-21 inf=data:2026-12-22;data:2026-12-23 "
    "sup=data:2026-12-24;data:2026-12-31",
    // row 5: spaces around the code; C5 lies under the merged C4:C5; D5 is a formula with its
    // saved result, E5 one without; values that are no dates are kept in words
    "1,2,B1,B geo=vazio;data:2026-12-22 inf=vazio;texto 'a definir' sup=numero 5;valor logico "
    "VERDADEIRO",
    // row 6: tab and no-break space around the code; a time, a duration, an error, text
    "27,26,A,A1 geo=hora 12:00;duracao de 1.25 dias inf=texto '#N/A';texto '20/12/2026' "
    "sup=vazio;data:2027-01-15",
    // row 7: a valid code and no dates
    "0,99,E,Z geo=vazio;vazio inf=vazio;vazio sup=vazio;vazio",
    // rows 15 and 16 (hidden): the same code twice
    "5,6,B,A geo=data:2027-02-01;vazio inf=vazio;vazio sup=vazio;vazio",
    "5,6,B,A geo=data:2027-02-02;vazio inf=vazio;vazio sup=vazio;vazio",
    // row 17: the saved result of a string formula
    "7,8,C,D geo=data:2027-03-01;vazio inf=vazio;vazio sup=vazio;vazio",
    // row 19: line breaks around the code; a time format over a whole serial
    "3,4,F,G geo=data:2026-12-20;vazio inf=vazio;vazio sup=vazio;vazio",
};

TEST(ParseQuads, PlanningWorkbookRowByRow) {
    EXPECT_EQ(records_of("planejamento.xlsx"), PLANEJAMENTO);
}

// Each record knows its row, so that a message can name its cells as a spreadsheet program does.
TEST(ParseQuads, RecordsKeepTheirRowAndNameTheirCells) {
    std::vector<std::size_t> rows;
    const std::vector<Quadrant> quads =
        parse_quads(test::fixture("planejamento.xlsx").string()).quads;
    for (const Quadrant& q : quads) rows.push_back(q.row);
    EXPECT_EQ(rows, (std::vector<std::size_t>{4, 5, 6, 7, 15, 16, 17, 19}));

    const Quadrant& q = quads[2];  // row 6: "27-26/A-A1"
    EXPECT_EQ(code_of(q), "27-26/A-A1");
    EXPECT_EQ(code_cell(q), "Planejamento!B6");
    EXPECT_EQ(date_cell(q, Activity::geo, false), "Planejamento!C6");
    EXPECT_EQ(date_cell(q, Activity::inf, true), "Planejamento!F6");
    EXPECT_EQ(date_cell(q, Activity::sup, false), "Planejamento!G6");
    EXPECT_EQ(date_cell(q, Activity::sup, true), "Planejamento!H6");
    EXPECT_EQ(cell_ref(1048576, 25), "Planejamento!Z1048576");
    EXPECT_EQ(cell_ref(17, 26), "Planejamento!AA17");
    EXPECT_EQ(cell_ref(17, 16383), "Planejamento!XFD17");
}

TEST(ParseQuads, SameWorkbookSavedByLibreOffice) {
    // LibreOffice saves its strings as shared strings and its own format codes; it also
    // calculated the two formulas that openpyxl saved without a result (E5 and B18).
    std::vector<std::string> expected = PLANEJAMENTO;
    expected[1] =
        "1,2,B1,B geo=vazio;data:2026-12-22 inf=data:2026-12-23;texto 'a definir' "
        "sup=numero 5;valor logico VERDADEIRO";
    expected.insert(expected.begin() + 7,
                    "9,9,A,A geo=data:2027-03-02;vazio inf=vazio;vazio sup=vazio;vazio");
    EXPECT_EQ(records_of("planejamento_libreoffice.xlsx"), expected);
}

TEST(ParseQuads, Date1904SystemAndSheetEndingAtColumnG) {
    EXPECT_EQ(records_of("data1904_ate_g.xlsx"),
              (std::vector<std::string>{
                  "1,2,D,C geo=data:2026-12-20;data:2026-12-31 "
                  "inf=data:2027-01-04;data:2027-01-05 sup=data:2027-01-18;vazio",
                  "3,4,E,F geo=data:1904-01-01;vazio inf=vazio;vazio sup=data:1904-01-02;vazio",
              }));
}

TEST(ParseQuads, WorkbookWithoutThePlanningSheet) {
    // It has "planejamento" in lower case and "Plano".
    try {
        parse_quads(test::fixture("sem_planejamento.xlsx").string());
        FAIL() << "sem erro";
    } catch (const Stop&) {
        FAIL() << "uma aba ausente nao e uma parada relatada";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "a planilha nao tem a aba \"Planejamento\"");
    }
}

TEST(CheckQuads, StopsWhenNoRowFromTheFourthOnHasACode) {
    // Valid codes stand only in rows 1 and 3.
    const std::vector<Quadrant> quads =
        parse_quads(test::fixture("so_cabecalho.xlsx").string()).quads;
    EXPECT_TRUE(quads.empty());
    try {
        check_quads(quads);
        FAIL() << "sem parada";
    } catch (const Stop& e) {
        EXPECT_STREQ(e.what(),
                     "nenhum quadrante valido foi lido da planilha (aba \"Planejamento\").");
    }
    EXPECT_NO_THROW(check_quads({Quadrant{}}));
}

std::string xml_text(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// so_cabecalho.xlsx with its rows replaced by `codes` in column B from row 4 on, each with the
// start of geotechnics on 20/12/2026.
void write_codes(const std::string& path, const std::vector<std::string>& codes) {
    const std::filesystem::path base = test::fixture("so_cabecalho.xlsx");
    const std::string sheet_part = "xl/worksheets/sheet1.xml";
    std::string sheet = test::entry_text(base, sheet_part);
    std::string rows;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string r = std::to_string(i + 4);
        rows += "<row r=\"" + r + "\"><c r=\"B" + r +
                "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + xml_text(codes[i]) +
                "</t></is></c><c r=\"C" + r + "\" t=\"d\"><v>2026-12-20</v></c></row>";
    }
    const std::size_t from = sheet.find("<sheetData>") + std::string("<sheetData>").size();
    sheet.replace(from, sheet.find("</sheetData>") - from, rows);
    test::write_edited_copy(base, path, {{sheet_part, sheet}});
}

TEST(ParseQuads, QuadrantCodes) {
    const struct {
        std::string code;
        std::string record;  // c1,c2,r1,r2, or "" when the row is skipped
    } cases[] = {
        {"1-2/D-C", "1,2,D,C"},
        {" \t\r\n1-2/D-C\xC2\xA0 \n", "1,2,D,C"},
        {"\xC2\xA0\xC2\xA0"
         "1-2/D-C\xC2\xA0",
         "1,2,D,C"},
        {"\xE3\x80\x80 1-2/D-C \xE2\x80\x83", "1,2,D,C"},  // ideographic and em spaces
        {"0000000000000000000000000000001-0002/A-B", "1,2,A,B"},
        {"9223372036854775807-0/Z9-9Z", "9223372036854775807,0,Z9,9Z"},
        {"1-2/A-" + std::string(150, 'B'), "1,2,A," + std::string(150, 'B')},
        {"1-2/D-C\xE2\x80\x8B", ""},  // a zero-width space is no white space
        {"\xEF\xBC\x91-2/D-C", ""},   // a full-width digit
        {"1-2/D-C\n1-2/D-C", ""},
        {"1-2/\xC3\x87-C", ""},
        {"1-2/D-C" + std::string(5000, 'x'), ""},
        {std::string(5000, '1') + "-2/D-C" + std::string(5000, 'x'), ""},
        {std::string(5000, '-'), ""},
        {std::string(5000, '1'), ""},
        {"-2/D-C", ""},
        {"1-2//D-C", ""},
        {"", ""},
    };
    std::vector<std::string> codes, expected;
    for (const auto& c : cases) {
        codes.push_back(c.code);
        if (!c.record.empty()) {
            expected.push_back(c.record +
                               " geo=data:2026-12-20;vazio inf=vazio;vazio sup=vazio;vazio");
        }
    }
    const test::TempDir w("codigos");
    const std::string path = w.path("codigos.xlsx").string();
    write_codes(path, codes);
    EXPECT_EQ(records(parse_quads(path)), expected);
}

TEST(ParseQuads, CodesTheRunCannotHold) {
    const struct {
        std::string code;
        const char* message;
    } cases[] = {
        {"9223372036854775808-0/A-B",
         "numero de coluna grande demais no quadrante \"9223372036854775808-0/A-B\" da celula "
         "Planejamento!B5"},
        {"1-" + std::string(5000, '2') + "/A-B",
         "codigo de quadrante longo demais na celula Planejamento!B5: 5006 caracteres, mais que "
         "200"},
    };
    const test::TempDir w("codigos");
    for (const auto& c : cases) {
        const std::string path = w.path("codigos.xlsx").string();
        write_codes(path, {"1-2/D-C", c.code});
        try {
            parse_quads(path);
            ADD_FAILURE() << "sem erro: " << c.code.substr(0, 40);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// A limit far above any plan keeps a sheet filled down to its last row from costing gigabytes.
TEST(ParseQuads, StopsBeyondTheMostQuadrantRows) {
    const test::TempDir w("limite");
    const std::string path = w.path("muitos.xlsx").string();
    write_codes(path, std::vector<std::string>(50'000, "1-2/D-C"));
    EXPECT_EQ(parse_quads(path).quads.size(), 50'000u);
    write_codes(path, std::vector<std::string>(50'001, "1-2/D-C"));
    try {
        parse_quads(path);
        FAIL() << "sem parada";
    } catch (const Stop& e) {
        EXPECT_STREQ(e.what(),
                     "a aba \"Planejamento\" tem mais de 50000 linhas de quadrante, o "
                     "maximo que o programa le: a linha 50004 ja passa dele. Apague as linhas "
                     "que sobram e execute novamente.");
    }
}

// Cell styles inside mc:AlternateContent, one counted of each block (see make_workbooks.py): the
// dates after them keep their formats. The sheet's ignorable attributes and element, and a cell
// given as alternatives, read as markup compatibility says.
TEST(ParseQuads, StylesAndCellsGivenAsAlternatives) {
    EXPECT_EQ(records_of("estilos_alternativos.xlsx"),
              (std::vector<std::string>{
                  "1,2,D,C geo=data:2026-12-14;data:2026-12-15 inf=data:2026-12-16;"
                  "data:2026-12-17 sup=data:2026-12-18;data:2026-12-19",
                  "3,4,C,B1 geo=data:2027-01-04;vazio inf=vazio;vazio sup=vazio;data:2027-01-09",
                  "5,6,B,A geo=vazio;vazio inf=data:2027-02-01;vazio sup=data:2027-02-03;vazio",
              }));
}

// Only the cells read (columns B to H from row 4) can fail: a style the workbook lacks on a
// heading or in column I is never looked up; on a date of a quadrant it is a damaged workbook.
TEST(ParseQuads, AStyleTheWorkbookLacks) {
    EXPECT_EQ(records_of("estilo_inexistente_cabecalho.xlsx"),
              (std::vector<std::string>{
                  "1,2,D,C geo=data:2026-12-14;vazio inf=vazio;vazio sup=vazio;vazio",
                  "3,4,C,B1 geo=vazio;data:2027-01-04 inf=vazio;vazio sup=vazio;vazio",
              }));
    const std::string path = test::fixture("estilo_inexistente.xlsx").string();
    try {
        parse_quads(path);
        FAIL() << "sem parada";
    } catch (const Stop& e) {
        EXPECT_EQ(std::string(e.what()),
                  "a planilha " + path +
                      " esta danificada: a celula Planejamento!D5 (termino da geotecnia) usa o "
                      "estilo 29, que a planilha nao tem. Abra a planilha no programa de "
                      "planilhas, salve-a de novo e execute novamente.");
    }
}

// A zero, an empty text, FALSE and a zero duration are blank values: no dates, kept apart from
// the values that are no dates at all.
TEST(ParseQuads, BlankValuesAreKeptApart) {
    EXPECT_EQ(records_of("diagnosticos/data_zero.xlsx"),
              (std::vector<std::string>{
                  "1,2,D,C geo=data:2026-12-15;data:2026-12-30 inf=vazio;vazio sup=vazio;vazio",
                  "2,3,D,C geo=branco:numero 0;vazio inf=vazio;vazio sup=vazio;vazio",
                  "3,4,D,C geo=vazio;vazio inf=vazio;vazio sup=branco:valor logico FALSO;vazio",
              }));
}

TEST(SpanOf, EachActivityItsOwnPair) {
    Quadrant q;
    EXPECT_EQ(&span_of(q, Activity::geo), &q.geo);
    EXPECT_EQ(&span_of(q, Activity::inf), &q.inf);
    EXPECT_EQ(&span_of(q, Activity::sup), &q.sup);
}

}  // namespace
}  // namespace quinzenas::inputs
