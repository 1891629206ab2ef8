/*
 * Calendar arithmetic for AbsTime: validation, conversion to and from a day count since
 * 1970-01-01, the packed 32-bit watermark form and the fixed-width text form. addMilliseconds goes
 * through millisecondsSinceEpoch and back through civilFromDays, which is why both need a valid
 * input. parseTimeText checks the character shape first and then calls isValidTime, so it returns
 * only real times.
 */
#include "korvex/Format.h"

#include <cstdio>

namespace korvex::fmt {
namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12 because the table is indexed with m - 1 unchecked; isValidTime checks the
  // month before it asks for the day count.
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(int y, int m, int d) {
  // Makes the year start in March, so February and its leap day come last and January and February
  // count in the previous year. For example, 2000-02-29 is computed with y = 1999.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = int(y - era * 400);
  // Counts days from March 1. For m = 3 this gives (0 + 2) / 5 + d - 1 = d - 1, and the 153/5
  // steps follow the 31/30-day month lengths from March on.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Subtracting 719468 makes 1970-01-01 come out as 0. Traced: y = 1969, era 4, yoe 369, doy 306,
  // doe 135080, giving 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int &y, int &m, int &d) {
  // The inverse of daysFromCivil. z is shifted to the same March-based origin, and the era
  // division rounds down for negative days.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = int(z - era * 146097);
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0..9 are March to December, and 10 and 11 are January and February. Those two belong to the
  // next civil year, hence the m <= 2 added to y below.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = int(yoe + era * 400) + (m <= 2);
}

}  // namespace

std::uint32_t packGlobalTime(const AbsTime &t) {
  // Only six bits hold year - 2000, so only 2000..2063 round-trip. For example, 2064 packs like
  // 2000.
  const std::uint32_t year = std::uint32_t(t.year - 2000) & 0x3F;
  return (std::uint32_t(t.second) & 0x3F) | ((std::uint32_t(t.minute) & 0x3F) << 6) |
         ((std::uint32_t(t.hour) & 0x1F) << 12) | ((std::uint32_t(t.day) & 0x1F) << 17) |
         ((std::uint32_t(t.month) & 0x0F) << 22) | (year << 26);
}

AbsTime unpackGlobalTime(std::uint32_t v) {
  AbsTime t;
  t.second = int(v & 0x3F);
  t.minute = int((v >> 6) & 0x3F);
  t.hour = int((v >> 12) & 0x1F);
  t.day = int((v >> 17) & 0x1F);
  t.month = int((v >> 22) & 0x0F);
  // Nothing is validated here: a packed value can unpack to month 0 or 13..15, or hour 24..31.
  // Check the result with isValidTime before doing calendar arithmetic on it.
  t.year = int(v >> 26) + 2000;
  return t;
}

bool isValidTime(const AbsTime &t) {
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
  if (t.day < 1 || t.day > daysInMonth(t.year, t.month)) return false;
  return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60 &&
         t.millisecond >= 0 && t.millisecond < 1000;
}

std::int64_t millisecondsSinceEpoch(const AbsTime &t) {
  // Example: 1970-01-02 00:00:01.500 gives 86400000 + 1500 = 86401500.
  return daysFromCivil(t.year, t.month, t.day) * 86400000 +
         ((std::int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

AbsTime addMilliseconds(const AbsTime &t, std::int64_t ms) {
  constexpr std::int64_t kDay = 86400000;
  const std::int64_t total = millisecondsSinceEpoch(t) + ms;
  // C++ division truncates toward zero, so a negative total leaves a negative remainder, and the
  // adjustment below turns this into floor division. For example, total -1 gives days -1 and rest
  // 86399999, which is 1969-12-31 23:59:59.999.
  std::int64_t days = total / kDay;
  std::int64_t rest = total % kDay;
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  AbsTime r;
  civilFromDays(days, r.year, r.month, r.day);
  r.millisecond = int(rest % 1000);
  rest /= 1000;
  r.second = int(rest % 60);
  rest /= 60;
  r.minute = int(rest % 60);
  // rest is below one day here, so the hour is always 0..23 without a modulo.
  r.hour = int(rest / 60);
  return r;
}

std::optional<AbsTime> parseTimeText(const std::string &text) {
  // Strictly "YYYY-MM-DD HH:MM:SS[.mmm]": fixed widths, digits only.
  static const char kShape[] = "dddd-dd-dd dd:dd:dd.ddd";
  // A string is 19 characters without milliseconds and 23 with them; the first 19 characters of
  // kShape describe the short form.
  if (text.size() != 19 && text.size() != 23) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // Each 'd' position needs a digit, and every other position needs exactly the separator shown,
    // so a digit where a separator belongs also fails.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  AbsTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2),
            text.size() == 23 ? num(20, 3) : 0};
  // The shape alone accepts strings such as "2023-02-30" or hour 99; this check rejects them.
  if (!isValidTime(t)) return std::nullopt;
  return t;
}

std::string formatTimeText(const AbsTime &t) {
  // A valid time fills exactly 23 characters. The %0Nd widths are only minimums, so out-of-range
  // fields make the text longer, and snprintf cuts it at 63.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

}  // namespace korvex::fmt
