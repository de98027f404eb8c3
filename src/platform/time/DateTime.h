#pragma once
// DateTime: a local calendar date and time to the millisecond, with no time zone, and the text
// forms the preference store keeps date-times in.
//
// - Written texts are always "yyyy-MM-dd HH:mm:ss" (24-hour, no fraction, no zone).
// - Parse is lenient about the usual ISO 8601 forms: a blank or 'T' between date and time, time
//   without seconds, a fraction of a second, a trailing "Z" or "+hh:mm"/"-hh:mm"/"+hhmm" offset
//   (converted to local time), a date alone (midnight), one-digit fields, surrounding blanks, and '/'
//   as the date separator. Anything else, or an impossible date or time, gives no value: it never
//   guesses.
// - Differences are wall-clock differences (a daylight-saving change does not shift them).
// - Now() reads the local clock, or the source a test installed.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
public:
    /// 0001-01-01 00:00:00.000, the smallest value.
    constexpr DateTime() = default;
    /// A valid calendar date and time; out-of-range fields give std::nullopt.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);

    static DateTime MinValue() { return DateTime(); }
    /// The current local date-time (or the installed source's).
    static DateTime Now();
    using NowSource = std::function<DateTime()>;
    /// Replaces the clock behind Now(); an empty source restores the local clock.
    static void SetNowSource(NowSource source);

    /// Lenient parse (see above); std::nullopt on anything it cannot read without guessing.
    static std::optional<DateTime> Parse(std::string_view text);
    /// "yyyy-MM-dd HH:mm:ss".
    std::string ToText() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    /// Milliseconds since 0001-01-01 00:00:00.
    std::int64_t TotalMilliseconds() const { return m_Milliseconds; }
    DateTime AddSeconds(double seconds) const;

    /// Seconds from `from` to `to` (negative when `to` is earlier).
    static double SecondsBetween(const DateTime& from, const DateTime& to);
    /// Days, with fraction, from `from` to `to`.
    static double DaysBetween(const DateTime& from, const DateTime& to);
    /// Whole days from `from` to `to`, truncated toward zero (23 hours give 0).
    static int WholeDaysBetween(const DateTime& from, const DateTime& to);

    auto operator<=>(const DateTime&) const = default;

private:
    explicit constexpr DateTime(std::int64_t milliseconds) : m_Milliseconds(milliseconds) {}
    std::int64_t m_Milliseconds = 0;
};

}  // namespace engine
