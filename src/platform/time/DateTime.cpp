/*
 * Holds a local date and time as one count of milliseconds since 0001-01-01 and converts it to and
 * from calendar parts, text and the system clock. FromParts is the checked way in, used by parsing
 * and by clock conversion alike; the accessors undo its arithmetic. Parse moves a Reader over the
 * text, fills Parts and, when a zone is given, goes through Unix time to local time. Now returns
 * the replaceable source's value if one is set.
 */
#include "platform/time/DateTime.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

using namespace std::chrono;

constexpr std::int64_t k_MsPerSecond = 1000;
constexpr std::int64_t k_MsPerDay = 86'400'000;

/// Days from 0001-01-01 to 1970-01-01.
const std::int64_t k_UnixEpochDays = -sys_days{year{1} / January / 1}.time_since_epoch().count();

// A function-local static is built on first use, so a source can be set even during the start-up
// of other static objects.
DateTime::NowSource& nowSource() {
    static DateTime::NowSource source;
    return source;
}

/// A local date-time from seconds and milliseconds since the Unix epoch; nothing when the local
/// date falls outside years 1 to 9999.
std::optional<DateTime> localFromUnix(std::time_t seconds, int millisecond) {
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return std::nullopt;
    // tm counts years from 1900 and months from 0. Its seconds may reach 60 for a leap second,
    // which FromParts would refuse, hence the cap at 59.
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                std::min(local.tm_sec, 59), millisecond);
}

/// A small cursor over the text being parsed.
class Reader {
public:
    explicit Reader(std::string_view text) : m_Text(text) {}
    bool AtEnd() const { return m_Pos >= m_Text.size(); }
    // Yields '\0' at the end, which is no digit, sign or separator, so the readers fail there
    // without a bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_Pos]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++m_Pos;
        return true;
    }
    /// True when there was at least one blank.
    bool SkipBlanks() {
        const std::size_t start = m_Pos;
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(Peek()))) ++m_Pos;
        return m_Pos > start;
    }
    bool NextIsDigit() const { return std::isdigit(static_cast<unsigned char>(Peek())) != 0; }
    /// Reads between minDigits and maxDigits decimal digits; false when fewer are there.
    bool Number(int minDigits, int maxDigits, int& out) {
        // Stops at maxDigits even if more digits follow: reading 1 to 2 digits of "123" gives 12
        // and leaves the '3' for the next step to refuse.
        int count = 0;
        out = 0;
        while (count < maxDigits && std::isdigit(static_cast<unsigned char>(Peek()))) {
            out = out * 10 + (Peek() - '0');
            ++m_Pos;
            ++count;
        }
        return count >= minDigits;
    }
    /// Reads every digit of a fraction, keeping milliseconds (further digits are dropped).
    bool Fraction(int& millisecond) {
        int count = 0;
        millisecond = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            if (count < 3) millisecond = millisecond * 10 + (Peek() - '0');
            ++m_Pos;
            ++count;
        }
        // Scales short fractions up to milliseconds: ".5" becomes 500 and ".25" becomes 250, while
        // ".1239" has already stopped at 123.
        for (int i = count; i < 3; ++i) millisecond *= 10;
        return count > 0;
    }

private:
    std::string_view m_Text;
    std::size_t m_Pos = 0;
};

// The zeros matter for text that holds a date alone: it means midnight.
struct Parts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

bool readDate(Reader& r, Parts& p) {
    if (!r.Number(4, 4, p.Year)) return false;
    // The separator found first must come again, so "2024-05/01" is refused.
    const char separator = r.Peek();
    if (separator != '-' && separator != '/') return false;
    r.Take(separator);
    if (!r.Number(1, 2, p.Month) || !r.Take(separator)) return false;
    return r.Number(1, 2, p.Day);
}

bool readTime(Reader& r, Parts& p) {
    if (!r.Number(1, 2, p.Hour) || !r.Take(':') || !r.Number(2, 2, p.Minute)) return false;
    // Seconds are optional: "9:05" is complete. Once a second ':' is there, two digits must follow
    // it.
    if (!r.Take(':')) return true;
    if (!r.Number(2, 2, p.Second)) return false;
    if (r.Take('.') || r.Take(',')) return r.Fraction(p.Millisecond);
    return true;
}

/// A zone designator: nothing, "Z", or an offset. `offsetMinutes` is set when one is present.
bool readZone(Reader& r, std::optional<int>& offsetMinutes) {
    if (r.Take('Z') || r.Take('z')) {
        offsetMinutes = 0;
        return true;
    }
    const char sign = r.Peek();
    // No sign means no zone. That is a success with `offsetMinutes` unset; whatever character
    // stands here is left for Parse to refuse.
    if (sign != '+' && sign != '-') return true;
    r.Take(sign);
    int hours = 0, minutes = 0;
    if (!r.Number(2, 2, hours)) return false;
    // Accepts "+02", "+0230" and "+02:30", but not "+02:", since a colon demands minutes.
    if ((r.Take(':') || r.NextIsDigit()) && !r.Number(2, 2, minutes)) return false;
    if (hours > 14 || minutes > 59) return false;
    // The sign covers hours and minutes together: "-03:30" gives -210.
    offsetMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int y, int mo, int d, int h, int mi, int s, int ms) {
    if (y < 1 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches days that the month lacks, such as 30 February, or 29 February outside a leap year.
    if (!date.ok()) return std::nullopt;
    // sys_days counts from 1970, so the epoch offset moves the origin to 0001-01-01, which becomes
    // day 0. One o'clock on 0001-01-02 is thus 86,400,000 + 3,600,000 = 90,000,000 ms.
    const std::int64_t days = sys_days{date}.time_since_epoch().count() + k_UnixEpochDays;
    return DateTime(days * k_MsPerDay + ((h * 60 + mi) * 60 + s) * k_MsPerSecond + ms);
}

DateTime DateTime::Now() {
    if (nowSource()) return nowSource()();
    const auto now = system_clock::now();
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    // Rounds down also before 1970, which keeps the milliseconds within 0 to 999: -1 ms gives
    // second -1 and millisecond 999, where plain division would give 0 and -1.
    const std::int64_t seconds = ms >= 0 ? ms / k_MsPerSecond : (ms - 999) / k_MsPerSecond;
    // The clock is always well inside the years a DateTime holds.
    return *localFromUnix(static_cast<std::time_t>(seconds), static_cast<int>(ms - seconds * k_MsPerSecond));
}

// An empty source brings the system clock back, because Now tests it before calling.
void DateTime::SetNowSource(NowSource source) { nowSource() = std::move(source); }

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Reader r(text);
    Parts p;
    r.SkipBlanks();
    if (!readDate(r, p)) return std::nullopt;
    std::optional<int> offsetMinutes;
    // Remembered because a blank may stand in place of the 'T' between date and time. Trailing
    // blanks after a date alone are accepted too.
    const bool blank = r.SkipBlanks();
    if (!r.AtEnd()) {
        if (!blank && !r.Take('T') && !r.Take('t')) return std::nullopt;
        if (!readTime(r, p) || !readZone(r, offsetMinutes)) return std::nullopt;
        r.SkipBlanks();
        // Anything left over makes the whole text invalid, even after a good date and time.
        if (!r.AtEnd()) return std::nullopt;
    }

    const std::optional<DateTime> civil = FromParts(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
    // Text without a zone is taken as local time already and returned unconverted.
    if (!civil || !offsetMinutes) return civil;
    // A zoned time names an instant; shown, like every stored time, in local time (which may fall
    // outside the years a DateTime holds: "0001-01-01T00:00+01:00" in UTC).
    const std::int64_t unixMs = civil->m_Milliseconds - k_UnixEpochDays * k_MsPerDay - *offsetMinutes * 60'000LL;
    // Rounded down as in Now, for instants before 1970.
    const std::int64_t seconds = unixMs >= 0 ? unixMs / k_MsPerSecond : (unixMs - 999) / k_MsPerSecond;
    return localFromUnix(static_cast<std::time_t>(seconds), static_cast<int>(unixMs - seconds * k_MsPerSecond));
}

// Milliseconds are left out, so parsing the result gives the time cut to the whole second.
std::string DateTime::ToText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return text;
}

namespace {
// The reverse of the day count in FromParts: whole days since 0001-01-01, moved back to the 1970
// origin that sys_days uses.
year_month_day dateOf(std::int64_t ms) {
    return year_month_day{sys_days{days{ms / k_MsPerDay - k_UnixEpochDays}}};
}
}  // namespace

int DateTime::Year() const { return static_cast<int>(dateOf(m_Milliseconds).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(dateOf(m_Milliseconds).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(dateOf(m_Milliseconds).day())); }
// Each time part is cut from the remainder of the next larger unit. 13:45:30 is 49,530,000 ms into
// its day: 13 hours, then 2,730,000 ms left for 45 minutes, then 30,000 ms for 30 seconds.
int DateTime::Hour() const { return static_cast<int>(m_Milliseconds % k_MsPerDay / 3'600'000); }
int DateTime::Minute() const { return static_cast<int>(m_Milliseconds % 3'600'000 / 60'000); }
int DateTime::Second() const { return static_cast<int>(m_Milliseconds % 60'000 / k_MsPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(m_Milliseconds % k_MsPerSecond); }

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest millisecond, so 0.0006 s adds 1 ms. Negative seconds go back in time.
    return DateTime(m_Milliseconds + static_cast<std::int64_t>(std::llround(seconds * k_MsPerSecond)));
}

// Positive when `to` is the later time, with milliseconds kept as the fraction.
double DateTime::SecondsBetween(const DateTime& from, const DateTime& to) {
    return static_cast<double>(to.m_Milliseconds - from.m_Milliseconds) / k_MsPerSecond;
}

double DateTime::DaysBetween(const DateTime& from, const DateTime& to) {
    return static_cast<double>(to.m_Milliseconds - from.m_Milliseconds) / k_MsPerDay;
}

// Counts full 24-hour spans, not changes of date: 23:00 to 01:00 the next day is 0. Division cuts
// toward zero, so 47 hours forward gives 1 and 47 hours back gives -1.
int DateTime::WholeDaysBetween(const DateTime& from, const DateTime& to) {
    return static_cast<int>((to.m_Milliseconds - from.m_Milliseconds) / k_MsPerDay);
}

}  // namespace engine
