#include "perf/perf_readout.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct FormatCase {
    qint32 value;
    ReadoutForm form;
    const char* text;
};

class Readout : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Readout, IsTheValueInTheCheckedForm)
{
    EXPECT_EQ(FormatReadout(GetParam().value, GetParam().form), QLatin1String(GetParam().text));
}

constexpr qint32 Min = std::numeric_limits<qint32>::min();

INSTANTIATE_TEST_SUITE_P(Cases, Readout, ::testing::Values(
    FormatCase{1999, ReadoutForm::Normal, "1999"},
    FormatCase{1999, ReadoutForm::Kilo, "1k"},
    FormatCase{1999, ReadoutForm::Mega, "0m"},
    FormatCase{999, ReadoutForm::Kilo, "0k"},
    FormatCase{1000, ReadoutForm::Kilo, "1k"},
    FormatCase{-1999, ReadoutForm::Kilo, "-1k"},   // toward zero, not down to -2
    FormatCase{-999, ReadoutForm::Kilo, "0k"},     // no "-0k"
    FormatCase{-1999, ReadoutForm::Normal, "-1999"},
    FormatCase{0, ReadoutForm::Normal, "0"},
    FormatCase{0, ReadoutForm::Mega, "0m"},
    FormatCase{2999999, ReadoutForm::Mega, "2m"},  // a thousand and a million, not 1024 and 1048576
    FormatCase{1048576, ReadoutForm::Kilo, "1048k"},
    FormatCase{Min, ReadoutForm::Normal, "-2147483648"},
    FormatCase{Min, ReadoutForm::Mega, "-2147m"},
    FormatCase{12345, ReadoutForm::Off, ""}));

struct RateCase {
    qint32 sample;
    qint32 previous;
    int intervalSeconds;
    qint32 rate;
};

class Rate : public ::testing::TestWithParam<RateCase> {};

TEST_P(Rate, IsTheWrappingRisePerSecondTruncatedTowardZero)
{
    const RateCase c = GetParam();
    EXPECT_EQ(RatePerSecond(c.sample, c.previous, c.intervalSeconds), c.rate);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rate, ::testing::Values(
    RateCase{5998, 2000, 2, 1999},    // 3998 over 2 s
    RateCase{10001, 0, 2, 5000},      // the first refresh: the whole counter over the interval
    RateCase{1000, 5000, 2, -2000},   // a counter that fell
    RateCase{0, 3, 2, -1},            // -1.5 toward zero
    RateCase{704, -296, 2, 500},      // 2^32 - 296 to 2^32 + 704 as 32-bit views: a rise of 1000
    RateCase{Min, std::numeric_limits<qint32>::max(), 1, 1},  // past 2^31
    RateCase{7, 2, 0, 5}));           // no interval: the refresh never runs, no division

} // namespace
