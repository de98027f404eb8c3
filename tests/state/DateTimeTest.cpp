/*
 * Checks the calendar type that the stored time stamps are written and read with. Values are built
 * from parts, turned into text and parsed back, and bad text or impossible parts must give no
 * value instead of a near match. Times with a zone are converted to the process's local time, so
 * those tests set the TZ variable through a scoped helper that restores it afterwards. The clock
 * can be replaced by a function, which is process-wide state and has to be removed again after
 * use.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/time/DateTime.h"

using engine::DateTime;

namespace {

// Dereferences the result unchecked, so it is for dates known to exist; impossible parts go
// through FromParts directly.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, ms);
}

/// Runs with the process's time zone set to `zone`, then puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        // Copied before setenv, because the text getenv returns may change or go away once the
        // variable is set.
        if (const char* old = std::getenv("TZ")) m_Old = old;
        setenv("TZ", zone, 1);
        // The C library picks up the changed variable when tzset is called.
        tzset();
    }
    ~TimeZone() {
        // When the variable was not set before, m_Old stays empty and the variable is removed
        // again.
        if (m_Old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_Old.c_str(), 1);
        tzset();
    }

private:
    std::string m_Old;
};

}  // namespace

TEST(DateTimeTest, WritesTheStoredFormat) {
    // The 999 milliseconds are cut, not rounded up to second 4.
    EXPECT_EQ(at(2024, 3, 9, 7, 5, 3, 999).ToText(), "2024-03-09 07:05:03") << "no fraction";
    EXPECT_EQ(at(1970, 1, 1).ToText(), "1970-01-01 00:00:00");
    EXPECT_EQ(DateTime::MinValue().ToText(), "0001-01-01 00:00:00");
    EXPECT_EQ(at(9999, 12, 31, 23, 59, 59).ToText(), "9999-12-31 23:59:59");
}

TEST(DateTimeTest, ParsesTheUsualFormsOfLocalTime) {
    // Fractions are read as decimals and cut to milliseconds: .25 is 250, ,5 is 500 and .1234567
    // is 123. A missing time means midnight, and single-digit parts are accepted.
    const struct {
        const char* Text;
        DateTime Expected;
    } cases[] = {
        {"2024-03-09 07:05:03", at(2024, 3, 9, 7, 5, 3)},
        {"2024-03-09T07:05:03", at(2024, 3, 9, 7, 5, 3)},
        {"2024-03-09t07:05:03", at(2024, 3, 9, 7, 5, 3)},
        {"2024-03-09T07:05:03.25", at(2024, 3, 9, 7, 5, 3, 250)},
        {"2024-03-09T07:05:03.1234567", at(2024, 3, 9, 7, 5, 3, 123)},
        {"2024-03-09 07:05:03,5", at(2024, 3, 9, 7, 5, 3, 500)},
        {"2024-03-09 07:05", at(2024, 3, 9, 7, 5)},
        {"2024-03-09", at(2024, 3, 9)},
        {"2024-3-9 7:05:03", at(2024, 3, 9, 7, 5, 3)},
        {"2024/03/09 07:05:03", at(2024, 3, 9, 7, 5, 3)},
        {"  2024-03-09 07:05:03  ", at(2024, 3, 9, 7, 5, 3)},
        {"2024-02-29 00:00:00", at(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        const auto parsed = DateTime::Parse(c.Text);
        // Fatal, because the next line dereferences the value.
        ASSERT_TRUE(parsed.has_value()) << c.Text;
        EXPECT_EQ(*parsed, c.Expected) << c.Text;
    }
}

TEST(DateTimeTest, ZonedTimesAreConvertedToLocalTime) {
    TimeZone zone("UTC-02");  // POSIX sign: two hours ahead of UTC
    EXPECT_EQ(DateTime::Parse("2024-03-09T07:05:03Z"), at(2024, 3, 9, 9, 5, 3));
    EXPECT_EQ(DateTime::Parse("2024-03-09T07:05:03.5+02:00"), at(2024, 3, 9, 7, 5, 3, 500));
    // An offset is subtracted to reach UTC, then the local two hours are added: 07:05:03 at -01:30
    // is 08:35:03 UTC, so 10:35:03 here.
    EXPECT_EQ(DateTime::Parse("2024-03-09T07:05:03-0130"), at(2024, 3, 9, 10, 35, 3));
    EXPECT_EQ(DateTime::Parse("2024-12-31T23:30:00-01"), at(2025, 1, 1, 2, 30, 0)) << "across a year";
}

TEST(DateTimeTest, ZonedTimesWhoseLocalTimeLeavesTheYearRangeGiveNoValue) {
    // With local time equal to UTC, the offset in the text alone decides the result: 00:30+01:00
    // on the first day falls at 23:30 the day before, outside the range.
    TimeZone zone("UTC");
    EXPECT_FALSE(DateTime::Parse("0001-01-01T00:30+01:00").has_value()) << "before year 1";
    EXPECT_FALSE(DateTime::Parse("9999-12-31T23:30-01:00").has_value()) << "after year 9999";
    EXPECT_EQ(DateTime::Parse("0001-01-01T01:30+01:00"), at(1, 1, 1, 0, 30)) << "the first hour still reads";
}

TEST(DateTimeTest, RefusesWhatItCannotReadWithoutGuessing) {
    // Besides plain garbage, these cover near misses: hour 24, mixed separators, a T or a point
    // with nothing after it, a zone without a time, and the day-first order.
    for (const char* text : {"", "UnSet", "garbage", "2024", "2024-03", "24-03-09", "2024-13-01", "2023-02-29",
                             "2024-03-32", "2024-03-09 24:00:00", "2024-03-09 07:60", "2024-03-09 07:05:61",
                             "2024-03-09 07", "2024-03-09T", "2024-03-09 07:05:03 extra", "2024-03/09",
                             "2024-03-09 07:05:03.", "2024-03-09 07:05:03+25:00", "0000-01-01", "2024-03-09Z",
                             "03/09/2024 07:05:03"})
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTimeTest, WrittenTextReadsBackToTheSameSecond) {
    const DateTime t = at(2031, 7, 14, 18, 2, 59);
    EXPECT_EQ(DateTime::Parse(t.ToText()), t);
}

TEST(DateTimeTest, DifferencesAreWallClockAndWholeDaysTruncate) {
    const DateTime start = at(2024, 3, 9, 12);
    EXPECT_EQ(DateTime::WholeDaysBetween(start, start.AddSeconds(23 * 3600)), 0) << "23 hours";
    EXPECT_EQ(DateTime::WholeDaysBetween(start, start.AddSeconds(24 * 3600)), 1);
    // 25 hours back is about -1.04 days. Truncation gives -1 where rounding down would give -2.
    EXPECT_EQ(DateTime::WholeDaysBetween(start, start.AddSeconds(-25 * 3600)), -1) << "toward zero";
    EXPECT_DOUBLE_EQ(DateTime::DaysBetween(start, start.AddSeconds(36 * 3600)), 1.5);
    EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(start, at(2024, 3, 9, 12, 0, 1, 500)), 1.5);
    EXPECT_EQ(DateTime::WholeDaysBetween(at(2024, 2, 28), at(2024, 3, 1)), 2) << "a leap day counts";
    EXPECT_EQ(DateTime::WholeDaysBetween(DateTime::MinValue(), at(1970, 1, 1)), 719162);
}

TEST(DateTimeTest, NowFollowsAnInstalledSourceUntilItIsRemoved) {
    DateTime::SetNowSource([] { return at(2020, 1, 2, 3, 4, 5); });
    EXPECT_EQ(DateTime::Now(), at(2020, 1, 2, 3, 4, 5));
    // An empty function removes the source, so later tests get the real clock.
    DateTime::SetNowSource({});

    const std::time_t before = std::time(nullptr);
    std::tm local{};
    localtime_r(&before, &local);
    // The C library counts years from 1900 and months from 0, and may report second 60 for a leap
    // second, hence the cap at 59.
    const DateTime expected = at(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 std::min(local.tm_sec, 59));
    const double drift = DateTime::SecondsBetween(expected, DateTime::Now());
    // The reference was taken before Now was read, so the difference can't be negative unless the
    // clock is set back; the upper limit leaves room for a slow machine.
    EXPECT_GE(drift, 0.0);
    EXPECT_LT(drift, 5.0) << "the local clock";
}

TEST(DateTimeTest, FromPartsRejectsImpossibleValues) {
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29).has_value());
    EXPECT_FALSE(DateTime::FromParts(2024, 4, 31).has_value());
    EXPECT_FALSE(DateTime::FromParts(10000, 1, 1).has_value());
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 0, 0, 0, 1000).has_value());
    EXPECT_TRUE(DateTime::FromParts(2024, 2, 29, 23, 59, 59, 999).has_value());
}
