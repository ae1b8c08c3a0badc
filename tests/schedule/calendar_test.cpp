/*
 * Tests the fortnight calendar. It covers add_days over the years 1 to 9999 and the back-to-back
 * periods build_periods makes up to the quadrants' latest date, under default or given settings.
 * It also covers the ways that build fails, the cap on the number of periods, an activity's status
 * at a period's last day, and the date and number formats. Expected periods are written as one
 * string through text. Failures are read through outcome and compared by their opening text.
 */
#include "schedule/calendar.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stop.hpp"
#include "support/dates.hpp"
#include "support/outcome.hpp"

namespace quinzenas::schedule {
namespace {

using test::outcome;

using namespace quinzenas::core;
using namespace quinzenas::inputs;

using test::ymd;

// A quadrant whose only date is a geo end: ends count for the latest date like starts.
Quadrant ending_on(Date end) {
    Quadrant q{1, 2, "D", "C", {}, {}, {}};
    q.geo.end = end;
    return q;
}

// "02 14/12/2026-27/12/2026, 03 ..."
std::string text(const std::vector<Period>& periods) {
    std::string s;
    for (const Period& p : periods) {
        if (!s.empty()) s += ", ";
        s += fmt_num(p.num) + " " + fmt(p.p_start) + "-" + fmt(p.p_end);
    }
    return s;
}

TEST(Calendar, AddDays) {
    const long long all_days = 3652058;  // 01/01/1 to 31/12/9999
    EXPECT_EQ(add_days(ymd(2026, 12, 14), 13), ymd(2026, 12, 27));
    EXPECT_EQ(add_days(ymd(2028, 2, 28), 1), ymd(2028, 2, 29));
    EXPECT_EQ(add_days(ymd(2027, 2, 28), 1), ymd(2027, 3, 1));
    EXPECT_EQ(add_days(ymd(2027, 1, 4), -5), ymd(2026, 12, 30));
    // The full span must land exactly on the calendar's last day going forward and on its first
    // day going back.
    EXPECT_EQ(add_days(ymd(1, 1, 1), all_days), ymd(9999, 12, 31));
    EXPECT_EQ(add_days(ymd(9999, 12, 31), -all_days), ymd(1, 1, 1));
    // One day past either end, one day past the full span, and the long long extremes all leave
    // the years 1 to 9999 and must throw runtime_error.
    for (const auto& [from, days] : std::vector<std::pair<Date, long long>>{
             {ymd(9999, 12, 31), 1},
             {ymd(1, 1, 1), -1},
             {ymd(1, 1, 1), all_days + 1},
             {ymd(2026, 12, 14), std::numeric_limits<long long>::max()},
             {ymd(2026, 12, 14), std::numeric_limits<long long>::min()},
         }) {
        EXPECT_THROW(add_days(from, days), std::runtime_error) << fmt(from) << " + " << days;
    }
}

TEST(Calendar, PeriodsWithDefaultSettings) {
    // The defaults, as the cases show, are 14-day periods from 14/12/2026 numbered from 02. A
    // period is made when it starts on or before the latest date, so 27/12 gives one period and
    // 28/12 gives two.
    const FortnightSettings defaults;
    struct Case {
        Date data_fim;
        std::string periods;
    } cases[] = {
        {ymd(2026, 12, 14), "02 14/12/2026-27/12/2026"},
        {ymd(2026, 12, 27), "02 14/12/2026-27/12/2026"},
        {ymd(2026, 12, 28), "02 14/12/2026-27/12/2026, 03 28/12/2026-10/01/2027"},
        {ymd(2027, 1, 10), "02 14/12/2026-27/12/2026, 03 28/12/2026-10/01/2027"},
        {ymd(2027, 1, 11),
         "02 14/12/2026-27/12/2026, 03 28/12/2026-10/01/2027, 04 11/01/2027-24/01/2027"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(build_periods({ending_on(c.data_fim)}, defaults)), c.periods)
            << fmt(c.data_fim);
    }

    // From 14/12/2026 to 30/06/2027 is 198 days, so floor(198 / 14) + 1 = 15 periods. The last is
    // numbered 2 + 14 = 16 and starts 14 x 14 = 196 days in, on 28/06/2027.
    const std::vector<Period> p = build_periods({ending_on(ymd(2027, 6, 30))}, defaults);
    ASSERT_EQ(p.size(), 15u);
    EXPECT_EQ(text({p.back()}), "16 28/06/2027-11/07/2027");
}

TEST(Calendar, PeriodsWithOtherSettings) {
    // Settings read as period length in days, first start, first number. With 1-day periods each
    // date gets its own period. A 14-day period from 20/02 ends 04/03 in leap 2028 but 05/03 in
    // 2027. Numbers may start negative and print as -1 and 00. A 100000-day period covers 2100
    // alone, and the largest first number works while only one period is made.
    struct Case {
        FortnightSettings settings;
        Date data_fim;
        std::string periods;
    } cases[] = {
        {{1, ymd(2027, 3, 1), 1},
         ymd(2027, 3, 3),
         "01 01/03/2027-01/03/2027, 02 02/03/2027-02/03/2027, 03 03/03/2027-03/03/2027"},
        {{7, ymd(2027, 1, 4), 1},
         ymd(2027, 1, 20),
         "01 04/01/2027-10/01/2027, 02 11/01/2027-17/01/2027, 03 18/01/2027-24/01/2027"},
        {{14, ymd(2028, 2, 20), 5}, ymd(2028, 3, 1), "05 20/02/2028-04/03/2028"},
        {{14, ymd(2027, 2, 20), 5}, ymd(2027, 3, 1), "05 20/02/2027-05/03/2027"},
        {{14, ymd(2026, 12, 14), -1},
         ymd(2027, 1, 11),
         "-1 14/12/2026-27/12/2026, 00 28/12/2026-10/01/2027, 01 11/01/2027-24/01/2027"},
        {{100000, ymd(2026, 12, 14), 2}, ymd(2100, 1, 1), "02 14/12/2026-28/09/2300"},
        {{1, ymd(9999, 12, 30), 7}, ymd(9999, 12, 30), "07 30/12/9999-30/12/9999"},
        {{14, ymd(2026, 12, 14), std::numeric_limits<long long>::max()},
         ymd(2026, 12, 27),
         "9223372036854775807 14/12/2026-27/12/2026"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(build_periods({ending_on(c.data_fim)}, c.settings)), c.periods) << c.periods;
    }
}

// The list holds floor((DATA_FIM - START) / PERIOD_DAYS) + 1 back-to-back periods.
TEST(Calendar, LongListIsContiguous) {
    // From 01/01/2000 to 01/01/2100 is 36525 days, so 3-day periods give floor(36525 / 3) + 1 =
    // 12176. Each one starts the day after the one before it ends.
    const FortnightSettings s{3, ymd(2000, 1, 1), 1};
    const std::vector<Period> p = build_periods({ending_on(ymd(2100, 1, 1))}, s);
    ASSERT_EQ(p.size(), 36525u / 3 + 1);
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].num, static_cast<long long>(i) + 1);
        EXPECT_EQ(add_days(p[i].p_start, 2), p[i].p_end);
        if (i > 0) {
            EXPECT_EQ(add_days(p[i - 1].p_end, 1), p[i].p_start);
        }
    }
    // The last period must contain the latest date.
    EXPECT_LE(p.back().p_start, ymd(2100, 1, 1));
    EXPECT_GE(p.back().p_end, ymd(2100, 1, 1));
}

// Every start and end of every activity counts, in any position; the latest one decides.
TEST(Calendar, DataFimIsTheLatestOfAllStartsAndEnds) {
    const FortnightSettings s{7, ymd(2027, 1, 4), 1};
    // slot / 2 picks geo, inf or sup; an odd slot sets that span's end and an even slot its start.
    // Whichever field holds 20/01/2027, 7-day periods from 04/01 need three to reach it. The
    // dateless Quadrant{} in front adds nothing.
    for (int slot = 0; slot < 6; ++slot) {
        Quadrant q{1, 2, "D", "C", {ymd(2027, 1, 4), ymd(2027, 1, 5)}, {}, {ymd(2027, 1, 4), {}}};
        Span* spans[] = {&q.geo, &q.inf, &q.sup};
        std::optional<Date>& v = slot % 2 ? spans[slot / 2]->end : spans[slot / 2]->start;
        v = ymd(2027, 1, 20);
        EXPECT_EQ(build_periods({Quadrant{}, q}, s).size(), 3u) << slot;
    }
}

TEST(Calendar, BuildFailures) {
    const FortnightSettings defaults;
    // Both an empty list and quadrants with no date at all stop with this message.
    const std::string no_date = "a planilha nao tem nenhuma data preenchida.";
    struct Case {
        const char* what;
        std::vector<Quadrant> quads;
        FortnightSettings settings;
        std::string expected;  // exact, or the start of an unexpected failure's text
    } cases[] = {
        {"no quadrants", {}, defaults, no_date},
        {"only empty cells", {Quadrant{}, Quadrant{}}, defaults, no_date},
        {"every date before START",
         {ending_on(ymd(2026, 12, 13)), ending_on(ymd(2020, 1, 1))},
         defaults,
         "todas as datas da planilha sao anteriores ao inicio da primeira quinzena "
         "(14/12/2026)."},
        {"START named as set",
         {ending_on(ymd(2027, 1, 3))},
         {7, ymd(2027, 1, 4), 1},
         "todas as datas da planilha sao anteriores ao inicio da primeira quinzena "
         "(04/01/2027)."},
        {"period ends on the calendar's last day: the next start does not exist",
         {ending_on(ymd(9999, 12, 31))},
         {14, ymd(9999, 12, 18), 2},
         "unexpected: "},
        {"period end after the calendar",
         {ending_on(ymd(9999, 12, 25))},
         {14, ymd(9999, 12, 20), 2},
         "unexpected: "},
        {"period length too large",
         {ending_on(ymd(2027, 1, 1))},
         {std::numeric_limits<long long>::max(), ymd(2026, 12, 14), 2},
         "unexpected: "},
        {"period length below 1",
         {ending_on(ymd(2027, 1, 1))},
         {0, ymd(2026, 12, 14), 2},
         "unexpected: "},
        {"period number past the largest",
         {ending_on(ymd(2026, 12, 28))},
         {14, ymd(2026, 12, 14), std::numeric_limits<long long>::max()},
         "unexpected: "},
    };
    // Only the opening text is compared, so cases expecting "unexpected: " pin that prefix and
    // leave the rest free. A latest date one day before the first start, 13/12/2026, already
    // counts as before it. The message names the start as set, not the default.
    for (const Case& c : cases) {
        const std::string got = outcome([&] { build_periods(c.quads, c.settings); });
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.what << ": " << got;
        EXPECT_NE(got, "ok") << c.what;
    }
}

// A quadrant of row `row` with the given geo, inf and sup spans.
Quadrant at_row(std::size_t row, const char* code_r1, Span geo, Span inf, Span sup) {
    Quadrant q{1, 2, code_r1, "C", std::move(geo), std::move(inf), std::move(sup)};
    // row is the sheet row shown in the cell references of the messages, as in F5 or H9.
    q.row = row;
    return q;
}

// A calendar beyond the limit is the planner's mistake: the stop names the date to check.
TEST(Calendar, RunawayCalendarStopsNamingTheCell) {
    const FortnightSettings defaults;  // fortnights from 14/12/2026
    // The second quadrant's inf end, 01/03/2326, is the latest date; the stop names its cell F5.
    // With the start moved to 01/01/1, the stop names the earliest date instead, the geo start in
    // C4.
    const std::vector<Quadrant> typo = {
        at_row(4, "D", {ymd(2026, 12, 20), ymd(2027, 3, 1)}, {}, {}),
        at_row(5, "B", {}, {ymd(2027, 1, 5), ymd(2326, 3, 1)}, {}),
    };
    struct Case {
        const char* what;
        std::vector<Quadrant> quads;
        FortnightSettings settings;
        long long max;
        std::string expected;
    } cases[] = {
        {"latest end far away", typo, defaults, MAX_PERIODS,
         "o calendario teria 7807 quinzenas de 14 dias, mais que o limite de 2000: a data "
         "mais tarde da planilha e 01/03/2326, na celula Planejamento!F5 (termino da "
         "infraestrutura do quadrante 1-2/B-C). Confira o ano dessa data."},
        {"the first period starts far too early",
         {typo[0]},
         {14, ymd(1, 1, 1), 2},
         MAX_PERIODS,
         "o calendario teria 52861 quinzenas de 14 dias, mais que o limite de 2000: a "
         "primeira quinzena comeca em 01/01/1 (chave quinzena.data_inicio do arquivo de cores), "
         "muito antes da data mais cedo da planilha, 20/12/2026, na celula Planejamento!C4 "
         "(inicio da geotecnia do quadrante 1-2/D-C). Confira o ano de quinzena.data_inicio."},
        {"the last day of the calendar",
         {ending_on(ymd(9999, 12, 31))},
         defaults,
         MAX_PERIODS,
         "o calendario teria 208007 quinzenas"},
        {"exactly the limit", {ending_on(ymd(2026, 12, 27))}, defaults, 1, "ok"},
        {"one past the limit",
         {ending_on(ymd(2026, 12, 28))},
         defaults,
         1,
         "o calendario teria 2 quinzenas de 14 dias, mais que o limite de 1"},
        {"dates before the start make no periods", {ending_on(ymd(1, 1, 1))}, defaults, 1, "ok"},
    };
    for (const Case& c : cases) {
        // The ok cases show that a count equal to max passes and one more stops. Dates all before
        // the start make zero periods, which this check lets through although build_periods stops
        // on them.
        const std::string got =
            outcome([&] { require_periods_within(c.quads, c.settings, c.max); });
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.what << ": " << got;
    }
}

// A last period that leaves the calendar names the date it holds.
TEST(Calendar, PeriodLeavingTheCalendarNamesTheLatestCell) {
    // 18/12/9999 plus 13 days is 31/12/9999, so this period itself ends on the calendar's last
    // day. As the BuildFailures case says, the next start does not exist, and the failure names
    // H9, the sup end on row 9 that holds the latest date.
    const std::string got = outcome([&] {
        build_periods({at_row(9, "D", {}, {}, {{}, ymd(9999, 12, 31)})},
                      {14, ymd(9999, 12, 18), 2});
    });
    EXPECT_EQ(got,
              "unexpected: a ultima quinzena, que comeca em 18/12/9999 e dura 14 dias, sai do "
              "calendario (anos 1 a 9999): ela contem a data mais tarde da planilha, 31/12/9999, "
              "na celula Planejamento!H9 (termino da superestrutura do quadrante 1-2/D-C)");
}

TEST(Calendar, Status) {
    // These are the last days of periods 02 and 03 under the default settings.
    const Date end02 = ymd(2026, 12, 27);
    const Date end03 = ymd(2027, 1, 10);
    const std::optional<Date> none;
    // A missing start, or one after the end date, gives none, whatever the termino. Otherwise a
    // termino on or before the end date gives concluido, even one before the start, and a missing
    // or later termino gives andamento. A start equal to the end date already counts.
    struct Case {
        std::optional<Date> inicio, termino;
        Status at02, at03;
    } cases[] = {
        {none, none, Status::none, Status::none},
        {none, ymd(2026, 12, 20), Status::none, Status::none},
        {ymd(2026, 12, 28), none, Status::none, Status::andamento},
        {ymd(2026, 12, 27), none, Status::andamento, Status::andamento},
        {ymd(2026, 12, 20), ymd(2026, 12, 27), Status::concluido, Status::concluido},
        {ymd(2026, 12, 20), ymd(2026, 12, 28), Status::andamento, Status::concluido},
        {ymd(2026, 11, 1), none, Status::andamento, Status::andamento},
        {ymd(2026, 11, 1), ymd(2026, 11, 30), Status::concluido, Status::concluido},
        {ymd(2026, 12, 20), ymd(2026, 12, 15), Status::concluido, Status::concluido},
        {ymd(2027, 1, 11), ymd(2027, 1, 5), Status::none, Status::none},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(status(cases[i].inicio, cases[i].termino, end02), cases[i].at02) << "row " << i;
        EXPECT_EQ(status(cases[i].inicio, cases[i].termino, end03), cases[i].at03) << "row " << i;
    }
}

TEST(Calendar, Formats) {
    EXPECT_EQ(fmt(ymd(2026, 12, 14)), "14/12/2026");
    EXPECT_EQ(fmt(ymd(2027, 1, 5)), "05/01/2027");
    // Years print without padding, as 999 and 1, while day and month always take two digits.
    EXPECT_EQ(fmt(ymd(999, 3, 7)), "07/03/999");
    EXPECT_EQ(fmt(ymd(1, 1, 1)), "01/01/1");
    EXPECT_EQ(fmt(ymd(9999, 12, 31)), "31/12/9999");

    struct Case {
        long long num;
        const char* text;
    } nums[] = {{0, "00"},    {2, "02"},  {9, "09"},  {10, "10"},
                {100, "100"}, {-1, "-1"}, {-5, "-5"}, {-10, "-10"}};
    for (const Case& c : nums) EXPECT_EQ(fmt_num(c.num), c.text) << c.num;
}

}  // namespace
}  // namespace quinzenas::schedule
