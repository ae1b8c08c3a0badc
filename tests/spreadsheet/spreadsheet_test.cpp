/*
 * Tests read_sheet end to end on XLSX workbooks. The tests cover the value and kind each cell
 * yields, which rows are delivered and how wide, and how the sheet is found by exact name and
 * through its relationship target. They also cover how stored text escapes decode and how each
 * broken, oversized or unreadable workbook is refused with a message. Most tests write an edited
 * copy of celulas.xlsx into a temporary directory; EntryEdits maps entry names to new text, or to
 * nullopt to remove the entry. The copy is then read with read_all and inspected cell by cell with
 * cell_at. Errors are caught as text by error_of and matched by substring, so each check pins only
 * a piece of its message.
 */
#include "spreadsheet/spreadsheet.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

#include "spreadsheet/cell_text.hpp"
#include "support/files.hpp"
#include "support/fixtures.hpp"
#include "support/outcome.hpp"
#include "support/zip_edit.hpp"

namespace quinzenas::spreadsheet {
namespace {

using namespace package;

using test::error_of;

using namespace quinzenas::core;

using test::EntryEdits;
using test::replace_once;

// celulas.xlsx: the sheet "Dados" holds one cell of every kind (see make_workbooks.py); its
// workbook part, sheet and shared strings lie under names other than the usual ones.
const std::string CELLS = test::fixture("celulas.xlsx").string();
// The relationship test finds the target for SHEET_PART in WORKBOOK_RELS as the text
// ../xl/folhas/./dados.xml and rewrites it; the broken-workbook cases edit these parts by these
// names.
constexpr const char* SHEET_PART = "xl/folhas/dados.xml";
constexpr const char* WORKBOOK_PART = "xl/livro.xml";
constexpr const char* WORKBOOK_RELS = "xl/_rels/livro.xml.rels";

// order keeps the delivery sequence, repeats included, while rows keeps the last cells delivered
// for each row number.
struct Sheet {
    std::vector<std::size_t> order;                      // row numbers, as delivered
    std::map<std::size_t, std::vector<CellValue>> rows;  // by row number
};

// Asks read_sheet for a window starting at row 1 and column 1 and `columns` columns wide, and
// copies each delivered row into the Sheet.
Sheet read_all(const std::string& path, const std::string& name, std::size_t columns) {
    Sheet s;
    read_sheet(path, name, CellWindow{1, 1, columns},
               [&](std::size_t row, const std::vector<CellValue>& cells) {
                   s.order.push_back(row);
                   s.rows[row] = cells;
               });
    return s;
}

// The text of the cell at `ref` ("C12"), columns A to Z.
std::string cell_at(const Sheet& s, const std::string& ref) {
    // Only one-letter columns work: "C12" gives column index 2 and row 12. A missing row or a
    // short row returns a marker text instead of throwing, so a failed expectation shows what was
    // missing.
    const std::size_t col = static_cast<std::size_t>(ref[0] - 'A');
    const std::size_t row = std::stoul(ref.substr(1));
    const auto found = s.rows.find(row);
    if (found == s.rows.end()) return "(sem linha)";
    if (col >= found->second.size()) return "(sem coluna)";
    return cell_text(found->second[col]);
}

struct CellCase {
    const char* ref;
    const char* expected;
};

TEST(ReadSheet, ValuesOfEveryKind) {
    // Width 8 covers columns A to H, every column the cases below name.
    const Sheet s = read_all(CELLS, "Dados", 8);
    const CellCase cases[] = {
        // strings: inline, shared (plain with its trailing space, rich text without the
        // phonetic run), formula results; errors as their text
        {"A1", "texto:texto"},
        {"A4", "texto:em linha"},
        {"C8", "texto:compartilhado "},
        {"B4", "texto:rico"},
        {"A7", "texto:a b"},
        {"C4", "texto:xy"},
        {"D1", "texto:#N/A"},
        {"F7", "texto:#DIV/0!"},
        // numbers and truth values; formats with letters that are not date letters
        {"B1", "numero:42.5"},
        {"C1", "logico:1"},
        {"H4", "logico:0"},
        {"E2", "numero:3"},
        {"F2", "numero:-12"},
        {"H2", "numero:7"},
        {"C3", "numero:46376"},
        // a formula saved without its result, an empty cell element
        {"D4", "vazio"},
        {"B7", "vazio"},
        // 1900 serials around the fictitious 29/02/1900
        {"H1", "datahora:1899-12-31 0"},
        {"E1", "datahora:1900-01-01 0"},
        {"F1", "datahora:1900-02-28 0"},
        {"G1", "datahora:1900-03-01 0"},
        // times of day, a time format over a whole serial, durations, month-only format
        {"A2", "hora:64800"},
        {"C2", "hora:43200"},
        {"B3", "hora:21600"},
        {"D2", "datahora:1900-01-05 21600"},
        {"B2", "duracao:1.5"},
        {"G2", "datahora:2026-12-20 0"},
        // built-in date formats; 23:59:59 stays on its day
        {"A3", "datahora:2026-12-20 43200"},
        {"D3", "datahora:2026-12-20 86399"},
        // ISO 8601 cells
        {"E4", "data:2026-12-20"},
        {"F4", "datahora:2026-12-20 55800"},
        {"G4", "hora:55800"},
        // cells without a reference follow the previous one
        {"D7", "numero:7"},
        {"E7", "numero:8"},
        {"B8", "numero:1"},
        {"A8", "vazio"},
    };
    for (const CellCase& c : cases) EXPECT_EQ(cell_at(s, c.ref), c.expected) << c.ref;
}

TEST(ReadSheet, DeliversEveryRowElementInOrderWithTheRequestedWidth) {
    // Row 5 has no element; row 6 is empty; rows 7 and 8 carry no number.
    const Sheet s = read_all(CELLS, "Dados", 8);
    // Row 5 is skipped rather than delivered empty, and the unnumbered rows 7 and 8 take the
    // numbers after row 6.
    EXPECT_EQ(s.order, (std::vector<std::size_t>{1, 2, 3, 4, 6, 7, 8}));
    // At least the requested width, not exactly it: a row may come back longer.
    for (const auto& [row, cells] : s.rows) EXPECT_GE(cells.size(), 8u) << row;
    for (std::size_t col = 0; col < 8; ++col) {
        EXPECT_EQ(cell_text(s.rows.at(6)[col]), "vazio");
    }

    // Width 10 reaches J8 past the default 8 and pads J1, which has no cell, as empty; width 2
    // still reads B4.
    const Sheet wide = read_all(CELLS, "Dados", 10);
    EXPECT_EQ(cell_at(wide, "J8"), "numero:10");
    EXPECT_EQ(cell_at(wide, "J1"), "vazio");

    const Sheet narrow = read_all(CELLS, "Dados", 2);
    EXPECT_EQ(cell_at(narrow, "B4"), "texto:rico");
}

TEST(ReadSheet, FindsTheSheetByItsExactName) {
    EXPECT_EQ(cell_at(read_all(CELLS, "Outra", 1), "A1"), "texto:outra aba");
    // Case, a trailing space and the empty name all miss, and the message quotes the name as
    // given.
    for (const char* name : {"dados", "Dados ", "DADOS", ""}) {
        EXPECT_EQ(error_of([&] { read_all(CELLS, name, 8); }),
                  std::string("a planilha nao tem a aba \"") + name + "\"");
    }
}

// The workbook's 1904 flag applies to every date cell: C5 is that system's first day and G5 the
// day after.
TEST(ReadSheet, Date1904System) {
    const Sheet s = read_all(test::fixture("data1904_ate_g.xlsx").string(), "Planejamento", 8);
    const CellCase cases[] = {
        {"C4", "datahora:2026-12-20 0"},
        {"D4", "datahora:2026-12-31 86340"},
        {"C5", "datahora:1904-01-01 0"},
        {"G5", "datahora:1904-01-02 0"},
        {"H4", "vazio"},
    };
    for (const CellCase& c : cases) EXPECT_EQ(cell_at(s, c.ref), c.expected) << c.ref;
}

// Each case stores the same sheet XML at `entry` and points the relationship at it through
// `target`; B1 reads 42.5 only if the target resolves. The targets are rooted at the package, pass
// through .. and a repeated folder, differ in case, or use %20 for both a spaced name and a
// literal %20 name. The last climbs from xl to the root.
TEST(ReadSheet, ReachesTheSheetThroughItsRelationshipTarget) {
    // The sheet part moved to `entry` and the workbook's relationship pointing at it by `target`.
    const struct {
        const char* entry;
        const char* target;
    } cases[] = {
        {"xl/folhas/dados.xml", "/xl/folhas/dados.xml"},
        {"xl/folhas/dados.xml", "folhas/../folhas/dados.xml"},
        {"xl/folhas/dados.xml", "../XL/Folhas/DADOS.xml"},  // part names ignore case
        {"xl/folhas/dados 1.xml", "folhas/dados%201.xml"},
        {"xl/folhas/dados%201.xml", "folhas/dados%201.xml"},
        {"dados.xml", "../dados.xml"},
    };
    const std::string sheet = test::entry_text(CELLS, SHEET_PART);
    const std::string rels = test::entry_text(CELLS, WORKBOOK_RELS);
    const test::TempDir w("movidas");
    for (const auto& c : cases) {
        const std::string path = w.path("movida.xlsx").string();
        // In the first three cases `entry` equals SHEET_PART, so the assignment below overrides
        // this removal and the part stays where it was.
        EntryEdits edits{{SHEET_PART, std::nullopt}};
        edits[c.entry] = sheet;
        edits[WORKBOOK_RELS] = replace_once(rels, "../xl/folhas/./dados.xml", c.target);
        test::write_edited_copy(CELLS, path, edits);
        std::string got;
        // A read error becomes the compared text, so a failing case shows its message and the loop
        // goes on.
        try {
            got = cell_at(read_all(path, "Dados", 8), "B1");
        } catch (const std::runtime_error& e) {
            got = e.what();
        }
        EXPECT_EQ(got, "numero:42.5") << c.entry << " <- " << c.target;
    }
}

// escapes.xlsx: one stored text per row, inline in column A, shared in B and as a string
// formula's result in C; row 11 a rich text in A and B whose runs split an escape (see
// make_workbooks.py).
TEST(ReadSheet, DecodesEscapesInEveryKindOfString) {
    const Sheet s = read_all(test::fixture("escapes.xlsx").string(), "Dados", 3);
    const struct {
        std::size_t row;
        std::string text;
    } cases[] = {
        {1, "7-8/B-A1\r\n"},           // 7-8/B-A1_x000D_ and a line feed
        {2, " 1-2/D-C"},               // _x0020_1-2/D-C
        {3, "_x000D_"},                // _x005F_x000D_
        {4, "_\r_"},                   // __x000D__
        {5, "\r"},                     // _x000d_
        {6, "\xC3\xA7\xC3\xA3o"},      // _x00E7__x00e3_o
        {7, "\xF0\x9F\x98\x80"},       // _xD83D__xDE00_
        {8, "_xD83D_z _xDE00_"},       // lone surrogate halves
        {9, "_x00D_ _x000G_ _x000D"},  // no escapes
        {10, "_X000D_"},               // nor this
        {11, "_x000D_A"},              // runs _x000, D_ and _x0041_
    };
    // A, B and C must read alike, so inline, shared and formula strings decode the same way.
    // _xHHHH_ becomes its UTF-16 unit, with hex in either case, and _x005F_ keeps a following
    // escape literal. A surrogate pair joins into one character, while lone halves, malformed
    // forms and an upper-case X stay as written.
    for (const auto& c : cases) {
        for (const char* column : {"A", "B", "C"}) {
            // Row 11 has no formula in C. Its A and B show that an escape split across runs is not
            // joined: only the run holding a whole escape is decoded.
            if (c.row == 11 && *column == 'C') continue;
            EXPECT_EQ(cell_at(s, column + std::to_string(c.row)), "texto:" + c.text)
                << column << c.row;
        }
    }
}

// Each case: the changes to celulas.xlsx and a piece of the message of the error it gives.
struct BrokenCase {
    const char* what;
    std::function<EntryEdits()> edits;
    const char* message;
};

// A text as long as a cell may hold is read whole; the text of a column not asked for is never
// held, however long.
TEST(ReadSheet, TextsUpToWhatACellHolds) {
    const test::TempDir w("longos");
    const std::string path = w.path("longa.xlsx").string();
    const std::string sheet = test::entry_text(CELLS, SHEET_PART);
    std::string longest;
    // The text is 16383 × 2 + 1 + 4 = 32771 bytes of UTF-8, more than 32767, yet it must be read
    // whole, so the limit is not counted in bytes.
    for (int i = 0; i < 16383; ++i) longest += "\xC3\xA9";  // two bytes, one character
    longest += "z\xF0\x9F\x98\x80";                         // one, and two UTF-16 units
    std::string edited = replace_once(sheet, "<t>texto</t>", "<t>" + longest + "</t>");
    // J8 lies outside the 8 columns read, so its 100000 characters raise no error.
    edited = replace_once(
        edited, "<c r=\"J8\"><v>10</v></c>",
        "<c r=\"J8\" t=\"inlineStr\"><is><t>" + std::string(100000, 'q') + "</t></is></c>");
    test::write_edited_copy(CELLS, path, EntryEdits{{SHEET_PART, edited}});
    const Sheet s = read_all(path, "Dados", 8);
    EXPECT_EQ(cell_at(s, "A1"), "texto:" + longest);
}

TEST(ReadSheet, LooksAtNothingInTheWindowsGap) {
    // J8 holds a text longer than a cell can: in the gap it is not looked at, and the columns on
    // either side are read on every row.
    const test::TempDir w("lacuna");
    const std::string path = w.path("lacuna.xlsx").string();
    const std::string sheet = test::entry_text(CELLS, SHEET_PART);
    const std::string edited =
        replace_once(sheet, "<c r=\"J8\"><v>10</v></c>",
                     "<c r=\"J8\" t=\"inlineStr\"><is><t>" + std::string(100000, 'q') +
                         "</t></is></c><c r=\"L8\"><v>12</v></c>");
    test::write_edited_copy(CELLS, path, EntryEdits{{SHEET_PART, edited}});
    Sheet s;
    // By the checks below, this window leaves A and J unread and reads B and L on every row.
    read_sheet(path, "Dados", CellWindow{1, 2, 12, 10, 11},
               [&](std::size_t row, const std::vector<CellValue>& cells) { s.rows[row] = cells; });
    EXPECT_EQ(cell_at(s, "B4"), "texto:rico");
    EXPECT_EQ(cell_at(s, "A1"), "vazio");
    EXPECT_EQ(cell_at(s, "J8"), "vazio");
    EXPECT_EQ(cell_at(s, "L8"), "numero:12");
    // L7 has no cell, so that row is padded empty at L.
    EXPECT_EQ(cell_at(s, "L7"), "vazio");
    // Read with width 12 and no gap, the same file fails, so the success above rests on the gap.
    EXPECT_NE(error_of([&] { read_all(path, "Dados", 12); }), "(nenhum erro)");
}

TEST(ReadSheet, RefusesBrokenWorkbooks) {
    const auto part = [](const char* name) { return test::entry_text(CELLS, name); };
    const auto edit = [&](const char* name, const std::string& from, const std::string& to) {
        return EntryEdits{{name, replace_once(part(name), from, to)}};
    };
    // The nested entities are not used by any part's content; every kind of part must still be
    // refused with DOCTYPE in the message.
    const std::string doctype =
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
    const auto with_doctype = [&](const char* name) {
        return EntryEdits{{name, doctype + part(name)}};
    };
    const BrokenCase cases[] = {
        {"sem relacoes do pacote",
         [&] {
             // Without the package relationships the archive is not taken for XLSX at all.
             return EntryEdits{{"_rels/.rels", std::nullopt}};
         },
         "nao e uma planilha XLSX"},
        {"documento principal ausente",
         [&] { return edit("_rels/.rels", "/xl/livro.xml", "/xl/ausente.xml"); },
         "parte ausente em"},
        {"documento principal que nao e pasta de trabalho",
         [&] { return edit("_rels/.rels", "/xl/livro.xml", "/xl/styles.xml"); },
         "nao e uma pasta de trabalho"},
        {"aba sem relacao", [&] { return edit(WORKBOOK_RELS, "Id=\"rId2\"", "Id=\"rId7\""); },
         "o relacionamento rId2 da aba \"Dados\" ausente"},
        {"parte da aba ausente",
         [&] {
             return EntryEdits{{SHEET_PART, std::nullopt}};
         },
         "parte ausente em"},
        // A ".." at the root is dropped: the target stays inside the package, where it is absent.
        {"alvo acima da raiz",
         [&] { return edit(WORKBOOK_RELS, "../xl/folhas/./dados.xml", "../../../etc/passwd"); },
         "parte ausente em"},
        {"alvo externo",
         [&] {
             // An external target is turned down as not a cell sheet rather than followed.
             return edit(WORKBOOK_RELS, "Target=\"../xl/folhas/./dados.xml\"",
                         "TargetMode=\"External\" Target=\"file:///etc/passwd\"");
         },
         "nao e uma planilha de celulas"},
        {"aba que nao e de celulas",
         [&] {
             // The sheet part holds a chartsheet root instead of a worksheet, so it has no cells
             // to give.
             return EntryEdits{{SHEET_PART,
                                "<chartsheet xmlns=\"http://schemas.openxmlformats.org/"
                                "spreadsheetml/2006/main\"/>"}};
         },
         "nao e uma planilha de celulas"},
        {"DOCTYPE na aba", [&] { return with_doctype(SHEET_PART); }, "DOCTYPE"},
        {"DOCTYPE na pasta de trabalho", [&] { return with_doctype(WORKBOOK_PART); }, "DOCTYPE"},
        {"DOCTYPE nos textos", [&] { return with_doctype("xl/textos.xml"); }, "DOCTYPE"},
        {"DOCTYPE nos estilos", [&] { return with_doctype("xl/styles.xml"); }, "DOCTYPE"},
        {"DOCTYPE nas relacoes", [&] { return with_doctype("_rels/.rels"); }, "DOCTYPE"},
        {"entidade externa na aba",
         [&] {
             // Here the entity is used in a cell value, and the refusal still names the DOCTYPE.
             return EntryEdits{
                 {SHEET_PART, "<!DOCTYPE worksheet [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
                                  replace_once(part(SHEET_PART), "<v>42.5</v>", "<v>&e;</v>")}};
         },
         "DOCTYPE"},
        {"aba truncada",
         [&] {
             // Cutting the part in half ends the XML mid-document.
             const std::string xml = part(SHEET_PART);
             return EntryEdits{{SHEET_PART, xml.substr(0, xml.size() / 2)}};
         },
         "XML invalido"},
        // Streamed and parsed whole, a part that is no XML is told alike: where, and why.
        {"aba mal escrita",
         [&] { return edit(SHEET_PART, "<sheetData>", "<sheetData><row r=\"1\"></linha>"); },
         "XML invalido em xl/folhas/dados.xml em "},
        {"aba mal escrita: lugar e palavras do leitor",
         [&] { return edit(SHEET_PART, "<sheetData>", "\n<sheetData><row r=\"1\"></linha>"); },
         ": o texto da parte esta danificado ou mal escrito na linha 2, coluna "},
        {"pasta de trabalho mal escrita",
         [&] { return edit(WORKBOOK_PART, "<sheets>", "\n<sheets></linha>"); },
         ": o texto da parte esta danificado ou mal escrito na linha 2, coluna "},
        {"aba vazia",
         [&] {
             // An empty part gets its own message, apart from malformed XML.
             return EntryEdits{{SHEET_PART, ""}};
         },
         "XML vazio"},
        {"referencia de celula sem coluna",
         [&] { return edit(SHEET_PART, "r=\"B1\"", "r=\"1B\""); }, "referencia de celula invalida"},
        {"coluna alem de XFD", [&] { return edit(SHEET_PART, "r=\"B1\"", "r=\"XFE1\""); },
         "referencia de celula invalida"},
        {"linha zero", [&] { return edit(SHEET_PART, "<row r=\"1\"", "<row r=\"0\""); },
         "numero de linha invalido"},
        {"linha alem da ultima",
         [&] { return edit(SHEET_PART, "<row r=\"6\"/>", "<row r=\"1048577\"/>"); },
         "numero de linha invalido"},
        {"texto compartilhado inexistente",
         [&] { return edit(SHEET_PART, "t=\"s\"><v>1</v>", "t=\"s\"><v>2</v>"); },
         "indice de texto compartilhado invalido \"2\" na celula Dados!B4"},
        {"29/02/1900", [&] { return edit(SHEET_PART, "<v>61</v>", "<v>60.5</v>"); },
         "data inexistente 29/02/1900 (numero de serie 60.5) na celula Dados!G1"},
        {"data negativa", [&] { return edit(SHEET_PART, "<v>61</v>", "<v>-1</v>"); },
         "data fora do calendario (numero de serie -1"},
        {"data alem do ano 9999", [&] { return edit(SHEET_PART, "<v>61</v>", "<v>2958466</v>"); },
         "na celula Dados!G1"},
        {"data ISO impossivel",
         [&] { return edit(SHEET_PART, "<v>2026-12-20</v>", "<v>2026-02-30</v>"); },
         "data invalida \"2026-02-30\" (uma data se escreve AAAA-MM-DD, como 2026-12-14) na "
         "celula Dados!E4"},
        {"tipo desconhecido",
         [&] { return edit(SHEET_PART, "t=\"b\"><v>0</v>", "t=\"x\"><v>0</v>"); },
         "tipo de celula desconhecido"},
        {"numero com virgula", [&] { return edit(SHEET_PART, "<v>42.5</v>", "<v>42,5</v>"); },
         "numero invalido \"42,5\" na celula Dados!B1"},
        {"estilo inexistente",
         [&] { return edit(SHEET_PART, "r=\"E1\" s=\"1\"", "r=\"E1\" s=\"99\""); },
         "esta danificada: a celula Dados!E1 usa o estilo 99, que a planilha nao tem"},
        {"logico invalido",
         [&] { return edit(SHEET_PART, "t=\"b\"><v>1</v>", "t=\"b\"><v>2</v>"); },
         "valor logico invalido"},
        {"texto em linha alem do que uma celula tem",
         [&] { return edit(SHEET_PART, "<t>texto</t>", "<t>" + std::string(32768, 'a') + "</t>"); },
         "texto longo demais (32768 caracteres; uma celula tem no maximo 32767) \"aaaa"},
        {"texto compartilhado alem do que uma celula tem, em escapes",
         [&] {
             // Each _x0041_ is seven bytes for one character, so 40000 of them decode past the
             // limit.
             std::string escapes;
             for (int i = 0; i < 40000; ++i) escapes += "_x0041_";
             return edit("xl/textos.xml", "compartilhado ", escapes);
         },
         "texto longo demais (mais de 3"},
        {"texto de formula alem do que uma celula tem",
         [&] {
             // The message quotes a cut piece of the 40000-character formula text, with its full
             // length and the cell.
             return edit(SHEET_PART, "t=\"e\"><v>#N/A</v>",
                         "t=\"str\"><v>" + std::string(40000, 'b') + "</v>");
         },
         "[...]\" (cortado: 40000 caracteres) na celula Dados!D1 de "},
        {"numero alem do que uma celula tem",
         [&] {
             // The value is 300002 characters long; its message gives only a lower bound on the
             // length.
             return edit(SHEET_PART, "<v>42.5</v>", "<v>0." + std::string(300000, '0') + "</v>");
         },
         "valor longo demais (mais de 229383 caracteres; uma celula tem no maximo 32767) "
         "\"0.00"},
        {"date1904 invalido",
         [&] { return edit(WORKBOOK_PART, "<workbookPr/>", "<workbookPr date1904=\"sim\"/>"); },
         "valor logico invalido"},
    };
    // Every case rewrites the same file in one directory.
    const test::TempDir w("quebradas");
    for (const BrokenCase& c : cases) {
        const std::string path = w.path("quebrada.xlsx").string();
        test::write_edited_copy(CELLS, path, c.edits());
        const std::string message = error_of([&] { read_all(path, "Dados", 8); });
        // Only a piece of each message is checked; on failure the case and the full message are
        // printed.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

// Reads two bytes little-endian, the byte order of ZIP header fields.
std::uint32_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// Writes v as four little-endian bytes over bytes that b must already hold.
void put_le32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Offset of the header of entry `name`: the local header ("PK\3\4", name at 30) or the central
// directory header ("PK\1\2", name at 46).
std::size_t header_of(const std::string& zip, const std::string& name, bool central) {
    const std::string sig = central ? std::string("PK\x01\x02", 4) : std::string("PK\x03\x04", 4);
    const std::size_t name_len_at = central ? 28 : 26, name_at = central ? 46 : 30;
    // Every signature match is tried, since the same bytes may occur inside compressed data. A
    // match counts only when the name length field and the name both agree.
    for (std::size_t at = zip.find(sig); at != std::string::npos; at = zip.find(sig, at + 1)) {
        if (le16(zip, at + name_len_at) == name.size() &&
            zip.compare(at + name_at, name.size(), name) == 0) {
            return at;
        }
    }
    // A missing entry means a wrong fixture, not a reader failure, hence logic_error.
    throw std::logic_error("entrada ausente no fixture: " + name);
}

TEST(ReadSheet, RefusesFilesThatAreNoReadableArchive) {
    const std::string good = test::read_file(CELLS);
    const std::size_t local = header_of(good, SHEET_PART, false);
    // Data begins after the 30-byte local header, the name (its length at 26) and the extra field
    // (its length at 28).
    const std::size_t data = local + 30 + le16(good, local + 26) + le16(good, local + 28);

    std::string corrupt = good;
    // Inverting 20 bytes a little into the sheet's compressed data leaves the archive's directory
    // intact, so the error must come from that entry and name it.
    for (std::size_t i = 20; i < 40; ++i) corrupt[data + i] = static_cast<char>(~corrupt[data + i]);

    // Both headers claim an inflated size above the limit; nothing is inflated.
    std::string huge = good;
    // The size field at 22 of the local header and at 24 of the central header get the same value.
    put_le32(huge, local + 22, 0x30000000u);
    put_le32(huge, header_of(good, SHEET_PART, true) + 24, 0x30000000u);

    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"texto", "isto nao e uma planilha", "nao foi possivel abrir"},
        {"vazio", "", "nao foi possivel abrir"},
        {"truncado", good.substr(0, good.size() / 2), "nao foi possivel abrir"},
        {"aba corrompida", corrupt, "dados.xml"},
        {"aba grande demais", huge, "parte grande demais"},
    };
    const test::TempDir w("danificadas");
    for (const auto& c : cases) {
        w.write("arquivo.xlsx", c.bytes);
        const std::string message =
            error_of([&] { read_all(w.path("arquivo.xlsx").string(), "Dados", 8); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }

    // A missing file gives the same opening message as an unreadable one.
    EXPECT_NE(error_of([&] {
                  read_all(w.path("ausente.xlsx").string(), "Dados", 8);
              }).find("nao foi possivel abrir"),
              std::string::npos);

    // A sound zip archive that holds no workbook.
    const std::string other = w.path("outro.zip").string();
    test::write_edited_copy(CELLS, other, [&] {
        EntryEdits only_text{{"leia.txt", std::string("sem planilha")}};
        // Every entry of celulas.xlsx is removed, leaving leia.txt as the archive's only entry.
        for (const std::string& name : entry_names(open_zip(CELLS))) only_text[name] = std::nullopt;
        return only_text;
    }());
    EXPECT_NE(error_of([&] { read_all(other, "Dados", 8); }).find("nao e uma planilha XLSX"),
              std::string::npos);
}

}  // namespace
}  // namespace quinzenas::spreadsheet
