/*
 * Checks s_curve, which builds a planned and an actual cumulative percentage for each fortnight
 * from weighted end dates, and curve_activities, which turns workbook quadrants into those
 * weighted activities. Each case is worked by hand over the three fortnights of PERIODS.
 */
#include "schedule/s_curve.hpp"

#include <gtest/gtest.h>

#include "support/dates.hpp"

namespace quinzenas::schedule {
namespace {

using test::ymd;

// Three fortnights: 02 from 14/12/2026 to 27/12/2026, 03 to 10/01/2027, 04 to 24/01/2027.
const std::vector<Period> PERIODS = {
    {2, ymd(2026, 12, 14), ymd(2026, 12, 27)},
    {3, ymd(2026, 12, 28), ymd(2027, 1, 10)},
    {4, ymd(2027, 1, 11), ymd(2027, 1, 24)},
};

// Hand-worked values of both series.
TEST(SCurve, TableOfHandWorkedCases) {
    const std::optional<Date> none;
    // Weights 1, 2, 3 (and 4 without a planned end): a total of 6.
    const std::vector<CurveActivity> works = {
        {1, ymd(2026, 12, 20), ymd(2026, 12, 22)},  // planned in 02, done in 02
        {2, ymd(2027, 1, 5), ymd(2027, 1, 12)},     // planned in 03, done in 04, late
        {3, ymd(2027, 1, 24), none},                // planned on 04's last day, not done
        {4, none, ymd(2026, 12, 15)},               // no planned end: not counted at all
    };
    // Cumulative planned share at each fortnight's end, out of a total weight of 6: 02 holds
    // weight 1 (1/6 = 16.67), 03 adds 2 (3/6 = 50), and 04 adds 3 (6/6 = 100).
    const std::vector<double> planned = {16.67, 50, 100};
    // Each case runs one input set and one optional status date; a status date of none expects no
    // actual series at all.
    const struct {
        const char* what;
        std::vector<CurveActivity> activities;
        std::optional<Date> status;
        CurvePoints expected;
    } cases[] = {
        {"no status date: the planned series only", works, none, {planned, std::nullopt}},
        {"status date on 03's first day: 04 is a gap",
         works,
         ymd(2026, 12, 28),
         {planned, std::vector<std::optional<double>>{16.67, 16.67, std::nullopt}}},
        {"status date on 03's last day",
         works,
         ymd(2027, 1, 10),
         {planned, std::vector<std::optional<double>>{16.67, 16.67, std::nullopt}}},
        {"status date on 04's first day: the end after it does not count",
         works,
         ymd(2027, 1, 11),
         {planned, std::vector<std::optional<double>>{16.67, 16.67, 16.67}}},
        {"status date on 04's last day",
         works,
         ymd(2027, 1, 24),
         {planned, std::vector<std::optional<double>>{16.67, 16.67, 50}}},
        {"status date before the first fortnight: every period a gap",
         works,
         ymd(2026, 12, 1),
         {planned, std::vector<std::optional<double>>{std::nullopt, std::nullopt, std::nullopt}}},
        {"weights of zero: nothing to count, every value 0",
         {{0, ymd(2026, 12, 20), ymd(2026, 12, 20)}, {5, none, none}},
         ymd(2027, 1, 24),
         {{0, 0, 0}, std::vector<std::optional<double>>{0, 0, 0}}},
        {"thirds, to two decimals",
         {{1, ymd(2026, 12, 14), none}, {1, ymd(2027, 1, 1), none}, {1, ymd(2027, 2, 1), none}},
         none,
         {{33.33, 66.67, 66.67}, std::nullopt}},
    };
    // The whole CurvePoints is compared, so both series and their gaps must match exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(s_curve(c.activities, PERIODS, c.status), c.expected);
    }
}

// The workbook's quadrants give three activities each, weighed by activity, with their end dates
// when they are dates.
TEST(SCurve, ActivitiesOfTheQuadrants) {
    using inputs::CellValue;
    inputs::Quadrant q;
    // The geotechnics end carries a time of day of 3600 seconds, yet the expected planned end is
    // the bare date 09/12.
    q.geo = {CellValue(ymd(2026, 12, 1)), CellValue(spreadsheet::DateTime{ymd(2026, 12, 9), 3600})};
    // An end that holds text and not a date leaves the activity without a planned end.
    q.inf = {CellValue(ymd(2026, 12, 10)), CellValue(std::string("em breve"))};
    q.sup = {CellValue(), CellValue()};
    inputs::CurveSettings settings;
    settings.weights = {1, 2, 3};
    const std::vector<CurveActivity> got = curve_activities({q}, settings);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].weight, 1);
    EXPECT_EQ(got[0].planned_end, ymd(2026, 12, 9));
    EXPECT_EQ(got[1].weight, 2);
    EXPECT_FALSE(got[1].planned_end);
    EXPECT_EQ(got[2].weight, 3);
    EXPECT_FALSE(got[2].planned_end);
    // The quadrant sets no actual dates, so no activity gets an actual end.
    for (const CurveActivity& a : got) EXPECT_FALSE(a.actual_end);
}

}  // namespace
}  // namespace quinzenas::schedule
