/*
 * Tests the time helpers: packGlobalTime packs an AbsTime into 32 bits and unpackGlobalTime
 * reverses it without milliseconds, addMilliseconds steps across calendar boundaries, and
 * parseTimeText and formatTimeText convert to and from text.
 */
#include "korvex/Format.h"

#include <gtest/gtest.h>

using namespace korvex::fmt;

TEST(GlobalTime, PacksAtTheDocumentedBits) {
  const AbsTime t{2026, 12, 31, 23, 59, 58, 999};
  const std::uint32_t v = packGlobalTime(t);
  // From the low end the fields are second 6 bits, minute 6, hour 5, day 5 and month 4, then the
  // year less 2000 in the top 6 bits; milliseconds are not stored.
  EXPECT_EQ(v & 0x3F, 58u);
  EXPECT_EQ((v >> 6) & 0x3F, 59u);
  EXPECT_EQ((v >> 12) & 0x1F, 23u);
  EXPECT_EQ((v >> 17) & 0x1F, 31u);
  EXPECT_EQ((v >> 22) & 0x0F, 12u);
  EXPECT_EQ(v >> 26, 26u);
  AbsTime back = unpackGlobalTime(v);
  EXPECT_EQ(back, (AbsTime{2026, 12, 31, 23, 59, 58, 0}));
  // With all bits set the year field is 63, so 2000 + 63 = 2063.
  EXPECT_EQ(unpackGlobalTime(0xFFFFFFFFu).year, 2063);
}

TEST(AbsTimeCalc, AddsAcrossMonthsYearsAndLeapDays) {
  struct Case {
    AbsTime from;
    std::int64_t ms;
    AbsTime to;
  };
  // 2100 is divisible by 100 but not by 400, so it has no 29 February, and -1 ms steps back over
  // the end of February.
  const Case cases[] = {
      {{2026, 1, 1, 0, 0, 0, 0}, 40, {2026, 1, 1, 0, 0, 0, 40}},
      {{2025, 12, 31, 23, 59, 59, 980}, 40, {2026, 1, 1, 0, 0, 0, 20}},
      {{2024, 2, 28, 23, 0, 0, 0}, 3600000, {2024, 2, 29, 0, 0, 0, 0}},
      {{2100, 2, 28, 12, 0, 0, 0}, 86400000, {2100, 3, 1, 12, 0, 0, 0}},
      {{2026, 3, 1, 0, 0, 0, 0}, -1, {2026, 2, 28, 23, 59, 59, 999}},
      {{2026, 1, 1, 0, 0, 0, 0}, 10LL * 3600 * 1000, {2026, 1, 1, 10, 0, 0, 0}},
  };
  for (const Case &c : cases) EXPECT_EQ(addMilliseconds(c.from, c.ms), c.to) << formatTimeText(c.from) << " + " << c.ms;
}

TEST(AbsTimeCalc, ParsesOnlyRealTimesInTheExactShape) {
  EXPECT_EQ(parseTimeText("2026-01-01 00:00:00"), (AbsTime{2026, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(parseTimeText("2024-02-29 23:59:59.125"), (AbsTime{2024, 2, 29, 23, 59, 59, 125}));
  // Both wrong shapes (missing time, unpadded month, T separator, one-digit fraction, trailing
  // space, sign) and impossible dates such as 29 February 2025 or 31 April are refused.
  for (const char *bad : {"", "2026-01-01", "2026-1-01 00:00:00", "2026-01-01T00:00:00", "2025-02-29 00:00:00",
                          "2026-13-01 00:00:00", "2026-01-01 24:00:00", "2026-01-01 00:60:00", "2026-01-01 00:00:00.5",
                          "2026-01-01 00:00:00 ", "+026-01-01 00:00:00", "2026-04-31 00:00:00"})
    EXPECT_FALSE(parseTimeText(bad).has_value()) << bad;
  // Fields are zero-padded and the milliseconds take three digits, so 8 becomes .008.
  EXPECT_EQ(formatTimeText({2026, 3, 4, 5, 6, 7, 8}), "2026-03-04 05:06:07.008");
}
