#include "schedule/progress.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "support/dates.hpp"
#include "support/outcome.hpp"

namespace quinzenas::schedule {
namespace {

using core::Status;
using test::ymd;

constexpr std::nullopt_t none = std::nullopt;

// The status date 20/01/2027 against three fortnights of 14 days: one before it, the one that
// holds it (11/01 to 24/01) and one after it.
const Date CUT = ymd(2027, 1, 20);
const Period BEFORE{3, ymd(2026, 12, 28), ymd(2027, 1, 10)};
const Period HOLDING{4, ymd(2027, 1, 11), ymd(2027, 1, 24)};
const Period AFTER{5, ymd(2027, 1, 25), ymd(2027, 2, 7)};

TEST(Progress, DrawnStatusAtTheThreeKindsOfFortnight) {
    const Status N = Status::none, A = Status::andamento, C = Status::concluido,
                 L = Status::atrasado;
    struct Case {
        Dates planned, actual;
        Status before, holding, after;
    } cases[] = {
        // Not planned, not done: nothing anywhere.
        {{none, none}, {none, none}, N, N, N},
        // Planned to start 05/01, not started: late up to the status date, then the plan.
        {{ymd(2027, 1, 5), none}, {none, none}, L, L, A},
        // Planned to start 15/01 (after the first fortnight's end, before the status date).
        {{ymd(2027, 1, 15), none}, {none, none}, N, L, A},
        // Planned to start 22/01, after the status date: not late on the fortnight holding it.
        {{ymd(2027, 1, 22), none}, {none, none}, N, N, A},
        // Started on time, planned to be done 08/01, still running: late.
        {{ymd(2027, 1, 2), ymd(2027, 1, 8)}, {ymd(2027, 1, 2), none}, L, L, C},
        // Started on time, planned done 21/01, after the status date: in progress, not late.
        {{ymd(2027, 1, 2), ymd(2027, 1, 21)}, {ymd(2027, 1, 2), none}, A, A, C},
        // Started late (12/01) and done late (19/01): late before, done when the status date
        // comes.
        {{ymd(2027, 1, 2), ymd(2027, 1, 8)}, {ymd(2027, 1, 12), ymd(2027, 1, 19)}, L, C, C},
        // Done early (planned from 01/02): done on every slide from its actual end on, the
        // forecast keeps it.
        {{ymd(2027, 2, 1), ymd(2027, 2, 5)}, {ymd(2027, 1, 3), ymd(2027, 1, 9)}, C, C, C},
        // Started early (planned from 01/02), running at the status date: in progress; the
        // forecast has it done by 05/02.
        {{ymd(2027, 2, 1), ymd(2027, 2, 5)}, {ymd(2027, 1, 15), none}, N, A, C},
        // Started early (planned from 01/02 to 20/02), running: the forecast keeps it running.
        {{ymd(2027, 2, 1), ymd(2027, 2, 20)}, {ymd(2027, 1, 15), none}, N, A, A},
        // Started early, planned from 10/02: the forecast slide before its planned start keeps
        // the work running.
        {{ymd(2027, 2, 10), ymd(2027, 2, 20)}, {ymd(2027, 1, 15), none}, N, A, A},
        // Unplanned work, done: shown as it happened.
        {{none, none}, {ymd(2027, 1, 4), ymd(2027, 1, 18)}, A, C, C},
        // An actual end on the day looked at counts as done.
        {{ymd(2027, 1, 2), ymd(2027, 1, 10)}, {ymd(2027, 1, 2), ymd(2027, 1, 10)}, C, C, C},
        // Planned end on the status date, not done: late on the fortnight holding it.
        {{ymd(2027, 1, 2), ymd(2027, 1, 20)}, {ymd(2027, 1, 2), none}, A, L, C},
    };
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(drawn_status(c.planned, c.actual, BEFORE, CUT), c.before) << "case " << i;
        EXPECT_EQ(drawn_status(c.planned, c.actual, HOLDING, CUT), c.holding) << "case " << i;
        EXPECT_EQ(drawn_status(c.planned, c.actual, AFTER, CUT), c.after) << "case " << i;
        ++i;
    }
}

TEST(Progress, StandingAndTitlesAtTheEdgesOfTheFortnight) {
    EXPECT_EQ(standing_of(HOLDING, ymd(2027, 1, 11)), Standing::holding);
    EXPECT_EQ(standing_of(HOLDING, ymd(2027, 1, 24)), Standing::holding);
    EXPECT_EQ(standing_of(HOLDING, ymd(2027, 1, 25)), Standing::before);
    EXPECT_EQ(standing_of(HOLDING, ymd(2027, 1, 10)), Standing::after);
    EXPECT_EQ(title_suffix(BEFORE, CUT), "");
    EXPECT_EQ(title_suffix(HOLDING, CUT), " - situacao em 20/01/2027");
    EXPECT_EQ(title_suffix(AFTER, CUT), " - previsto");
}

TEST(Progress, LateSummaryLine) {
    EXPECT_EQ(late_summary(CUT, {3, {1, 2, 0}}),
              "Atrasadas em 20/01/2027: 3 (geotecnia 1, infraestrutura 2, superestrutura 0)");
}

TEST(Progress, CalendarExtendedToTheLastDay) {
    const std::vector<Period> planned = {{2, ymd(2026, 12, 14), ymd(2026, 12, 27)},
                                         {3, ymd(2026, 12, 28), ymd(2027, 1, 10)}};
    // A status date inside the last period, or before it, changes nothing.
    EXPECT_EQ(extend_periods(planned, ymd(2027, 1, 10), 14, 2000, "").size(), 2u);
    EXPECT_EQ(extend_periods(planned, ymd(2026, 12, 1), 14, 2000, "").size(), 2u);
    // A late status date: the calendar goes on until a period holds it.
    const std::vector<Period> longer = extend_periods(planned, CUT, 14, 2000, "");
    ASSERT_EQ(longer.size(), 3u);
    EXPECT_EQ(longer[2].num, 4);
    EXPECT_EQ(longer[2].p_start, ymd(2027, 1, 11));
    EXPECT_EQ(longer[2].p_end, ymd(2027, 1, 24));
    EXPECT_EQ(test::outcome([&] {
                  extend_periods(planned, ymd(2127, 1, 20), 14, 2000,
                                 "a data de corte 20/01/2127 (chave realizado.data_corte do "
                                 "arquivo de cores)");
              }),
              "o calendario teria 2612 quinzenas de 14 dias, mais que o limite de 2000: ate a "
              "data de corte 20/01/2127 (chave realizado.data_corte do arquivo de cores). Confira "
              "o ano dessa data.");
}

}  // namespace
}  // namespace quinzenas::schedule
