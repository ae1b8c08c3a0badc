/*
 * Tests how the colours file becomes settings. `load_colours` reads one UTF-8 JSON document, and
 * the conversions `whole_number_of`, `number_of`, `date_of`, `colour_of` and `alpha_of` turn
 * single values into numbers, dates and colours. `read_fortnight_settings` and
 * `read_colour_tables` then pull the sections from the parsed document. `test::outcome_kind`
 * reports "ok", a Stop's message for a planner's fault, or "unexpected" for a value of the wrong
 * form. Many tests also check which fault is reported first, and so the order in which keys are
 * read.
 */
#include "inputs/colours.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stop.hpp"
#include "support/dates.hpp"
#include "support/files.hpp"
#include "support/outcome.hpp"

namespace quinzenas::inputs {
namespace {

using namespace quinzenas::core;

namespace fs = std::filesystem;
using nlohmann::json;
using test::ymd;

// --- Loading -------------------------------------------------------------------------------

std::string write_colours(const test::TempDir& t, const std::string& content) {
    // Every call writes to the same name, cores.json, so the cases of one test overwrite one file
    // and share its path.
    t.write("cores.json", content);
    return t.path("cores.json").string();
}

TEST(LoadColours, AcceptsOnlyOneUtf8JsonDocumentWithoutByteOrderMark) {
    struct Case {
        std::string content;
        bool parses;
    } cases[] = {
        {"{\"a\": 1}", true},
        {" \r\n\t{\"nome\": \"Fundac\xC3\xA3o\"}\n\n", true},
        {"[1, 2]", true},  // not an object: refused later, when the settings are read
        {"\xEF\xBB\xBF{\"a\": 1}", false},
        {"{\"a\": \"\xFF\"}", false},
        {"{\"a\": \"\xC0\xAF\"}", false},      // overlong encoding
        {"{\"a\": \"\xED\xA0\x80\"}", false},  // encoded surrogate
        {"{\"a\": 1} {\"b\": 2}", false},
        {"{\"a\": 1,}", false},
        {"{\"a\": 1e400}", false},
        {"", false},
        {"// comentario\n{}", false},
        {"{\"a\": NaN}", false},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        const std::string path = write_colours(tmp, c.content);
        if (c.parses) {
            EXPECT_NO_THROW(load_colours(path)) << c.content;
        } else {
            try {
                load_colours(path);
                ADD_FAILURE() << "parsed: " << c.content;
            } catch (const Stop&) {
                ADD_FAILURE() << "a Stop for: " << c.content;
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
        }
    }
}

TEST(LoadColours, UnreadableFileNamesIt) {
    test::TempDir tmp;
    // The tests use both a path that does not exist and a folder. Each must fail with an error
    // that contains the path.
    for (const fs::path& p : {tmp.dir / "nao-existe.json", tmp.dir}) {
        try {
            load_colours(p.string());
            ADD_FAILURE() << "read " << p;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
}

// A colours file far larger than any real one is refused, naming it and its size, before it is
// read: a sparse file of 300 MB costs nothing to make and would cost gigabytes to parse.
TEST(LoadColours, FileAboveTheSizeLimitIsAStopBeforeReading) {
    test::TempDir tmp;
    const std::string path = write_colours(tmp, "{}");
    // At exactly the limit, the size check passes. The file is then "{}" followed by zero bytes,
    // which fails later as JSON.
    fs::resize_file(path, MAX_COLOURS_FILE_BYTES);
    EXPECT_NO_THROW(require_colours_size(path));  // at the limit: read (and then no JSON)
    // 300 shifted left by 20 is 314572800 bytes, which the message shows as 300 MB against the 4
    // MB limit.
    fs::resize_file(path, std::uintmax_t{300} << 20);
    try {
        load_colours(path);
        ADD_FAILURE() << "read a 300 MB colours file";
    } catch (const Stop& s) {
        EXPECT_EQ(s.message,
                  "o arquivo de cores 'cores.json' tem 300 MB; um arquivo de cores tem "
                  "poucos KB, e o limite e 4 MB. Confira se e o arquivo certo.");
    }
}

// A text that is no JSON is named by its line and column in Portuguese, the very place the JSON
// reader names in its own words after them.
TEST(LoadColours, SyntaxErrorsNameLineAndColumn) {
    struct Case {
        std::string content;
        int line, column;
    } cases[] = {
        {"{\"a\": 1,}", 1, 9},
        {"{\n  \"quinzena\": {\"duracao_dias\": 14},\n  \"geotecnia\": {\"andamento\": 1,, }\n}", 3,
         32},
        {"{\n\n  \"a\": [1, 2\n", 4, 1},  // the end of the text
        {"{\"a\":\n  tru }", 2, 6},
        {"\n\n", 3, 1},
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        const std::string place =
            "linha " + std::to_string(c.line) + ", coluna " + std::to_string(c.column);
        try {
            load_colours(write_colours(tmp, c.content));
            ADD_FAILURE() << "parsed: " << c.content;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            // The message gives the place in Portuguese and then quotes the JSON reader's own
            // English words, which must name the same line and column.
            EXPECT_NE(what.find("o texto deixa de seguir as regras do JSON na " + place + " ("),
                      std::string::npos)
                << what;
            EXPECT_NE(what.find("o leitor de JSON diz: "), std::string::npos) << what;
            EXPECT_NE(what.find("line " + std::to_string(c.line) + ", column " +
                                std::to_string(c.column)),
                      std::string::npos)
                << what;
        }
    }
}

// A text that is not UTF-8 (saved as ANSI) is told apart from a syntax error: the first byte
// that is no UTF-8 is named by its line and column, counted in characters, with how to save the
// file in UTF-8. A byte-order mark says how to save the file without one.
TEST(LoadColours, TextNotInUtf8NamesTheFirstBadByteAndHowToSave) {
    struct Case {
        std::string content;
        std::string place;
    } cases[] = {
        {"{\"a\": \"\xFF\"}", "o byte 0xFF na linha 1, coluna 8 "},
        {"{\n  \"obra\": \"S\xC3\xA3o Jo\xE3o\"}", "o byte 0xE3 na linha 2, coluna 18 "},
        {"{\"a\": \"\xC0\xAF\"}", "o byte 0xC0 na linha 1, coluna 8 "},          // overlong
        {"{\"a\": \"\xED\xA0\x80\"}", "o byte 0xED na linha 1, coluna 8 "},      // surrogate
        {"{\"a\": \"\xF4\x90\x80\x80\"}", "o byte 0xF4 na linha 1, coluna 8 "},  // > U+10FFFF
        {"{\"a\": 1}\n\xE2\x82", "o byte 0xE2 na linha 2, coluna 1 "},           // cut at the end
    };
    test::TempDir tmp;
    for (const Case& c : cases) {
        try {
            load_colours(write_colours(tmp, c.content));
            ADD_FAILURE() << "parsed: " << c.content;
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("o arquivo de cores nao esta em UTF-8: "), std::string::npos)
                << what;
            EXPECT_NE(what.find(c.place + "nao forma um caractere UTF-8"), std::string::npos)
                << what;
            EXPECT_NE(what.find("em Codificacao escolha \"UTF-8\""), std::string::npos) << what;
            // The message never mentions JSON, so an encoding fault cannot be taken for a syntax
            // error.
            EXPECT_EQ(what.find("JSON"), std::string::npos) << what;
        }
    }
    try {
        load_colours(write_colours(tmp, "\xEF\xBB\xBF{}"));
        ADD_FAILURE() << "parsed a file with a byte-order mark";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("(BOM)"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("(e nao \"UTF-8 com BOM\""), std::string::npos)
            << e.what();
    }
}

TEST(LoadColours, LastOfRepeatedKeysCountsAndNullIsNotAbsent) {
    test::TempDir tmp;
    const json doc = load_colours(write_colours(tmp, R"({
        "quinzena": {"duracao_dias": 7, "duracao_dias": 10},
        "marcador_fracao": 0.5, "marcador_fracao": null
    })"));
    // When a key repeats, the last value counts, here 10 and not 7.
    EXPECT_EQ(read_fortnight_settings(doc).period_days, 10);
    ASSERT_TRUE(doc.contains("marcador_fracao"));
    // An explicit null stays in the document as a present key, unlike a missing one.
    EXPECT_TRUE(doc["marcador_fracao"].is_null());
}

// --- Conversions ---------------------------------------------------------------------------

const JsonKey X{"", "x"};

TEST(ColourConversions, WholeNumber) {
    struct Case {
        json value;
        std::optional<long long> expected;
    } cases[] = {
        {14, 14},
        {-3, -3},
        {14.9, 14},
        {-2.5, -2},
        {-0.5, 0},
        {1e18, 1000000000000000000LL},
        {"7", 7},
        {" \t-7\r\n", -7},
        {"+7", 7},
        {"007", 7},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {9223372036854775807LL, std::numeric_limits<long long>::max()},
        {true, 1},
        {false, 0},
        {"7.0", std::nullopt},
        {"14.9", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"+-7", std::nullopt},
        {"- 7", std::nullopt},
        {"7 7", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"1_000", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {9223372036854775808ULL, std::nullopt},
        {9.3e18, std::nullopt},
        {-9.3e18, std::nullopt},
        {nullptr, std::nullopt},
        {json::array({7}), std::nullopt},
        {json::object(), std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(whole_number_of(c.value, X), *c.expected) << c.value.dump();
        } else {
            // A value that cannot be converted is a fault of form, reported as an unexpected
            // failure and not as a planner's stop.
            EXPECT_EQ(test::outcome_kind([&] { whole_number_of(c.value, X); }), "unexpected")
                << c.value.dump();
        }
    }
}

// Texts are read as decimals with an optional sign, point and exponent. An overflow becomes
// infinity and an underflow becomes zero, but the words nan and inf, a comma as the decimal mark,
// and hex are refused.
TEST(ColourConversions, Number) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        json value;
        std::optional<double> expected;
    } cases[] = {
        {0.42, 0.42},
        {7, 7.0},
        {"0.42", 0.42},
        {" 1e-3\n", 0.001},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"-2.5E+2", -250.0},
        {"12.3456", 12.3456},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0},
        {"0.000001e-99999999999999999999", 0.0},
        {"1000e99999999999999999999", inf},
        {true, 1.0},
        {false, 0.0},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1,5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"0x10", std::nullopt},
        {"1 e5", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
        {json::array(), std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(number_of(c.value, X), *c.expected) << c.value.dump();
        } else {
            EXPECT_EQ(test::outcome_kind([&] { number_of(c.value, X); }), "unexpected")
                << c.value.dump();
        }
    }
    // -1e-400 underflows to negative zero, and the sign is kept.
    EXPECT_TRUE(std::signbit(number_of("-1e-400", X)));
}

// Accepts ISO 8601 calendar dates and week dates, in both the basic and the extended form. A week
// without a day means its Monday. Week 1 is the week holding the first Thursday, so 2026-W01-1
// falls on 29 December 2025. Years run from 0001 to 9999, and 9999-W52-6 is refused because it
// would fall in year 10000. Surrounding blanks, a time of day and numbers that are not text are
// refused.
TEST(ColourConversions, Date) {
    struct Case {
        json value;
        std::optional<Date> expected;
    } cases[] = {
        {"2027-01-04", ymd(2027, 1, 4)},
        {"20270104", ymd(2027, 1, 4)},
        {"2027-W01-1", ymd(2027, 1, 4)},
        {"2027W011", ymd(2027, 1, 4)},
        {"2027-W01", ymd(2027, 1, 4)},
        {"2027W01", ymd(2027, 1, 4)},
        {"2027-W01-7", ymd(2027, 1, 10)},
        {"2026-W01-1", ymd(2025, 12, 29)},
        {"2026-W53-7", ymd(2027, 1, 3)},  // 2026 begins on a Thursday: 53 weeks
        {"2020-W53", ymd(2020, 12, 28)},  // leap year beginning on a Wednesday
        {"2024-02-29", ymd(2024, 2, 29)},
        {"0001-01-01", ymd(1, 1, 1)},
        {"0001-W01-1", ymd(1, 1, 1)},
        {"9999-12-31", ymd(9999, 12, 31)},
        {"9999-W52-5", ymd(9999, 12, 31)},
        {"9999-W52-6", std::nullopt},  // would be 1 January 10000
        {"2021-W53-1", std::nullopt},
        {"2027-W00-1", std::nullopt},
        {"2027-W01-0", std::nullopt},
        {"2027-W01-8", std::nullopt},
        {"2027-w01-1", std::nullopt},
        {"2027W01-1", std::nullopt},
        {"2027-W011", std::nullopt},
        {"2027-W1", std::nullopt},
        {"2027-02-30", std::nullopt},
        {"2027-02-29", std::nullopt},
        {"2027-13-01", std::nullopt},
        {"2027-1-4", std::nullopt},
        {"2027-0104", std::nullopt},
        {"202701-04", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"10000-01-01", std::nullopt},
        {"+2027-01-04", std::nullopt},
        {" 2027-01-04", std::nullopt},
        {"2027-01-04 ", std::nullopt},
        {"2027-01-04T00:00", std::nullopt},
        {"14/12/2026", std::nullopt},
        {"", std::nullopt},
        {20270104, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(date_of(c.value, X), *c.expected) << c.value.dump();
        } else {
            EXPECT_EQ(test::outcome_kind([&] { date_of(c.value, X); }), "unexpected")
                << c.value.dump();
        }
    }
}

// Any number of leading '#' are dropped and the rest is uppercased, then it must be exactly six
// hex digits. The stop shows the text after those two steps, so "###" shows as empty. Inner or
// leading blanks are not trimmed, and a colour given as a number is a fault of form.
TEST(ColourConversions, Colour) {
    const JsonKey where{"superestrutura.concluido", "borda"};
    const auto invalid = [&](const std::string& shown) {
        return "cor invalida '" + shown + "' no campo 'borda' em \"superestrutura.concluido\"" +
               " no JSON de cores (use 6 digitos hexadecimais, como FF8800).";
    };
    struct Case {
        json value;
        std::string expected;  // the colour, a Stop's message, or "unexpected"
    } cases[] = {
        {"#ff8800", "FF8800"},
        {"##ff8800", "FF8800"},
        {"ff8800", "FF8800"},
        {"#0a0b0c", "0A0B0C"},
        {"ABCDEF", "ABCDEF"},
        {"red", invalid("RED")},
        {"#ff88", invalid("FF88")},
        {"ff88000", invalid("FF88000")},
        {"ff8800#", invalid("FF8800#")},
        {" ff8800", invalid(" FF8800")},
        {"gg0000", invalid("GG0000")},
        {"###", invalid("")},
        {"", invalid("")},
        {0xFF8800, "unexpected"},
        {nullptr, "unexpected"},
    };
    for (const Case& c : cases) {
        std::string got;
        const std::string how = test::outcome_kind([&] { got = colour_of(c.value, where); });
        EXPECT_EQ(how == "ok" ? got : how, c.expected) << c.value.dump();
    }
}

// A percentage from 0 to 100 is scaled by 1000, so 100 gives 100000. Halves round to the even
// neighbour: 99.9995 gives 99999.5, which becomes 100000. A value outside the range is a stop that
// shows it, so "1e400" shows as inf. Texts are converted like numbers, and true counts as 1.
TEST(ColourConversions, Alpha) {
    const JsonKey where{"geotecnia.andamento", "alpha_preenchimento"};
    const auto outside = [&](const std::string& shown) {
        return "o campo 'alpha_preenchimento' em \"geotecnia.andamento\" no JSON de cores "
               "deve estar entre 0 e 100 (valor: " +
               shown + ").";
    };
    struct Case {
        json value;
        std::string expected;  // the alpha, a Stop's message, or "unexpected"
    } cases[] = {
        {100, "100000"},
        {50, "50000"},
        {37.5, "37500"},
        {12.3456, "12346"},
        {0.0625, "62"},   // 62.5 goes to the even neighbour
        {0.1875, "188"},  // 187.5 as well, upwards
        {12.5625, "12562"},
        {99.9995, "100000"},
        {0, "0"},
        {"50", "50000"},
        {true, "1000"},
        {150, outside("150")},
        {-10, outside("-10")},
        {100.0001, outside("100.0001")},
        {"1e400", outside("inf")},
        {"cinquenta", "unexpected"},
        {nullptr, "unexpected"},
    };
    for (const Case& c : cases) {
        long long got = 0;
        const std::string how = test::outcome_kind([&] { got = alpha_of(c.value, where); });
        EXPECT_EQ(how == "ok" ? std::to_string(got) : how, c.expected) << c.value.dump();
    }
}

// --- Fortnight settings ----------------------------------------------------------------------

TEST(FortnightSettingsTest, DefaultsAndConvertedValues) {
    struct Case {
        const char* doc;
        long long days;
        Date start;
        long long first;
    } cases[] = {
        {R"({})", 14, ymd(2026, 12, 14), 2},
        {R"({"quinzena": {}})", 14, ymd(2026, 12, 14), 2},
        {R"({"quinzena": {"Duracao_dias": 3, "outra": null}})", 14, ymd(2026, 12, 14), 2},
        {R"({"quinzena": {"duracao_dias": 7.9, "data_inicio": "20270104", "numero_inicial": "-3"}})",
         7, ymd(2027, 1, 4), -3},
        {R"({"quinzena": {"duracao_dias": " 7 ", "data_inicio": "2027-W01-1"}})", 7,
         ymd(2027, 1, 4), 2},
        {R"({"quinzena": {"duracao_dias": true, "numero_inicial": false}})", 1, ymd(2026, 12, 14),
         0},
    };
    for (const Case& c : cases) {
        const FortnightSettings s = read_fortnight_settings(json::parse(c.doc));
        EXPECT_EQ(s.period_days, c.days) << c.doc;
        EXPECT_EQ(s.start, c.start) << c.doc;
        EXPECT_EQ(s.first_num, c.first) << c.doc;
    }
}

// The three keys are read in the order duration, start date, first number, so the first fault in
// that order is the one reported. A duration below 1 is a stop that shows the converted value, so
// 0.9 and false both show as 0. Values of the wrong form are unexpected failures.
TEST(FortnightSettingsTest, FaultsInReadingOrder) {
    const auto too_short = [](const std::string& shown) {
        return "o campo 'duracao_dias' em \"quinzena\" no JSON de cores deve ser pelo menos "
               "1 (valor: " +
               shown + ").";
    };
    struct Case {
        const char* doc;
        std::string expected;
    } cases[] = {
        {R"([])", "unexpected"},
        {R"({"quinzena": null})", "unexpected"},
        {R"({"quinzena": []})", "unexpected"},
        {R"({"quinzena": {"duracao_dias": "7.0"}})", "unexpected"},
        {R"({"quinzena": {"duracao_dias": null}})", "unexpected"},
        {R"({"quinzena": {"data_inicio": "2027-1-4"}})", "unexpected"},
        {R"({"quinzena": {"data_inicio": "2027-02-30"}})", "unexpected"},
        {R"({"quinzena": {"data_inicio": 20270104}})", "unexpected"},
        {R"({"quinzena": {"numero_inicial": "dois"}})", "unexpected"},
        {R"({"quinzena": {"duracao_dias": 0}})", too_short("0")},
        {R"({"quinzena": {"duracao_dias": -14}})", too_short("-14")},
        {R"({"quinzena": {"duracao_dias": 0.9}})", too_short("0")},
        {R"({"quinzena": {"duracao_dias": false}})", too_short("0")},
        // "duracao_dias" is read first, "numero_inicial" last.
        {R"({"quinzena": {"duracao_dias": 0, "data_inicio": "x"}})", too_short("0")},
        {R"({"quinzena": {"duracao_dias": "x", "numero_inicial": "y"}})", "unexpected"},
        {R"({"quinzena": {"data_inicio": "x", "numero_inicial": 0}})", "unexpected"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::outcome_kind([&] { read_fortnight_settings(json::parse(c.doc)); }),
                  c.expected)
            << c.doc;
    }
}

// --- Colour tables ---------------------------------------------------------------------------

// Every colour key with its own fill, border and alpha, so that a value under the wrong key shows.
json full_doc() {
    json doc = json::object();
    int n = 0;
    for (const char* section : {"geotecnia", "superestrutura", "infraestrutura"}) {
        for (const char* entry : {"andamento", "concluido"}) {
            ++n;
            doc[section][entry] = {{"preenchimento", "#00000" + std::to_string(n)},
                                   {"borda", "#b0000" + std::to_string(n)},
                                   {"alpha_preenchimento", 10 * n}};
        }
    }
    return doc;
}

TEST(ColourTablesTest, EveryKeyFilled) {
    const ColourTables t = read_colour_tables(full_doc());
    struct Row {
        ColourKey key;
        const char* fill;
        const char* border;
        long long alpha;
    } rows[] = {
        {{Activity::geo, Status::andamento}, "000001", "B00001", 10000},
        {{Activity::geo, Status::concluido}, "000002", "B00002", 20000},
        {{Activity::sup, Status::andamento}, "000003", "B00003", 30000},
        {{Activity::sup, Status::concluido}, "000004", "B00004", 40000},
        {{Activity::inf, Status::andamento}, "000005", "B00005", 50000},
        {{Activity::inf, Status::concluido}, "000006", "B00006", 60000},
    };
    // Three activities with two statuses give six keys in each table.
    EXPECT_EQ(t.color_hex.size(), 6u);
    EXPECT_EQ(t.border_hex.size(), 6u);
    EXPECT_EQ(t.alpha_drawing_st.size(), 6u);
    for (const Row& r : rows) {
        EXPECT_EQ(t.color_hex.at(r.key), r.fill);
        EXPECT_EQ(t.border_hex.at(r.key), r.border);
        // An alpha of 10n percent becomes 10000n, through the same scaling by 1000 as alpha_of.
        EXPECT_EQ(t.alpha_drawing_st.at(r.key), r.alpha);
    }
    // 0.42 is the value used when marcador_fracao is absent.
    EXPECT_EQ(t.marker_frac, 0.42);
}

TEST(ColourTablesTest, DefaultsOfTheOptionalKeys) {
    json doc = full_doc();
    for (auto& [section, entries] : doc.items()) {
        for (auto& [entry, fields] : entries.items()) fields.erase("alpha_preenchimento");
    }
    doc["outra_secao"] = nullptr;
    const ColourTables t = read_colour_tables(doc);
    // With no alpha given, every entry gets 100000, which is the scaling of 100 percent.
    for (const auto& [key, alpha] : t.alpha_drawing_st) EXPECT_EQ(alpha, 100000);
    EXPECT_EQ(t.alpha_drawing_st.size(), 6u);
    EXPECT_EQ(t.marker_frac, 0.42);

    // The marker goes through number_of, so the text "0.5" is accepted, and zero is accepted too.
    doc["marcador_fracao"] = "0.5";
    EXPECT_EQ(read_colour_tables(doc).marker_frac, 0.5);
    doc["marcador_fracao"] = 0;
    EXPECT_EQ(read_colour_tables(doc).marker_frac, 0.0);
}

// Faults are reported in the order the document is read: the sections geo, sup and inf; within
// each, andamento and then concluido; within each entry, the fill is converted before the border
// is looked up; and the marker comes after all sections. Missing keys and out-of-range values are
// stops. Null or ill-typed values are unexpected failures. A huge marker passes here, since
// whether it fits is judged elsewhere.
TEST(ColourTablesTest, FirstFaultInReadingOrder) {
    const auto no_section = [](const std::string& s) {
        return "o JSON de cores nao tem a secao \"" + s + "\".";
    };
    const auto no_field = [](const std::string& field, const std::string& path) {
        return "falta o campo '" + field + "' em \"" + path + "\" no JSON de cores.";
    };
    const std::string bad_colour =
        "cor invalida 'RED' no campo 'preenchimento' em \"geotecnia.andamento\" no JSON de "
        "cores (use 6 digitos hexadecimais, como FF8800).";
    const std::string marker_negative =
        "o campo 'marcador_fracao' no JSON de cores deve ser um numero nao negativo (valor: ";
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::string expected;
    } cases[] = {
        {"no geotecnia", [](json& d) { d.erase("geotecnia"); }, no_section("geotecnia")},
        {"other letter case",
         [](json& d) {
             d["Geotecnia"] = d["geotecnia"];
             d.erase("geotecnia");
         },
         no_section("geotecnia")},
        {"sections read geo, sup, inf",
         [](json& d) {
             d.erase("infraestrutura");
             d.erase("superestrutura");
         },
         no_section("superestrutura")},
        {"no infraestrutura.concluido", [](json& d) { d["infraestrutura"].erase("concluido"); },
         no_field("concluido", "infraestrutura.concluido")},
        {"entries read andamento, concluido", [](json& d) { d["superestrutura"] = json::object(); },
         no_field("andamento", "superestrutura.andamento")},
        {"neither fill nor border", [](json& d) { d["geotecnia"]["andamento"] = json::object(); },
         no_field("preenchimento", "geotecnia.andamento")},
        {"no border", [](json& d) { d["superestrutura"]["concluido"].erase("borda"); },
         no_field("borda", "superestrutura.concluido")},
        {"fill converted before border is looked up",
         [](json& d) {
             d["geotecnia"]["andamento"]["preenchimento"] = 16746496;
             d["geotecnia"]["andamento"].erase("borda");
         },
         "unexpected"},
        {"invalid colour", [](json& d) { d["geotecnia"]["andamento"]["preenchimento"] = "red"; },
         bad_colour},
        {"invalid colour before a missing section",
         [](json& d) {
             d["geotecnia"]["andamento"]["preenchimento"] = "red";
             d.erase("superestrutura");
         },
         bad_colour},
        {"null section", [](json& d) { d["geotecnia"] = nullptr; }, "unexpected"},
        {"null entry", [](json& d) { d["geotecnia"]["concluido"] = nullptr; }, "unexpected"},
        {"section is a list", [](json& d) { d["superestrutura"] = json::array(); }, "unexpected"},
        {"null border", [](json& d) { d["geotecnia"]["andamento"]["borda"] = nullptr; },
         "unexpected"},
        {"null alpha",
         [](json& d) { d["geotecnia"]["andamento"]["alpha_preenchimento"] = nullptr; },
         "unexpected"},
        {"alpha too high",
         [](json& d) { d["infraestrutura"]["concluido"]["alpha_preenchimento"] = 150; },
         "o campo 'alpha_preenchimento' em \"infraestrutura.concluido\" no JSON de cores "
         "deve estar entre 0 e 100 (valor: 150)."},
        {"marker null", [](json& d) { d["marcador_fracao"] = nullptr; }, "unexpected"},
        {"marker text", [](json& d) { d["marcador_fracao"] = "grande"; }, "unexpected"},
        {"marker after the sections",
         [](json& d) {
             d["marcador_fracao"] = "grande";
             d["infraestrutura"].erase("concluido");
         },
         no_field("concluido", "infraestrutura.concluido")},
        {"marker negative", [](json& d) { d["marcador_fracao"] = -0.1; },
         marker_negative + "-0.1)."},
        {"marker infinite", [](json& d) { d["marcador_fracao"] = "1e400"; },
         marker_negative + "inf)."},
        {"marker large: the plan geometry judges whether it fits",
         [](json& d) { d["marcador_fracao"] = 1e300; }, "ok"},
    };
    for (const Case& c : cases) {
        // Each case edits a fresh full document, so only the fault it adds can be reported.
        json doc = full_doc();
        c.edit(doc);
        EXPECT_EQ(test::outcome_kind([&] { read_colour_tables(doc); }), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace quinzenas::inputs
