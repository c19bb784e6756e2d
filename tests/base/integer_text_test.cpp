/*
 * Pins down which texts read as a 32-bit integer and which give std::nullopt. Each table row goes
 * through ParseIntegerText as its own test, and a few accepted forms are repeated for StrToInt.
 * Decimal text has to fit the signed range, while hex text without a minus may fill 32 bits and
 * wraps to a negative value.
 */
#include "base/integer_text.h"

#include <gtest/gtest.h>

namespace {

struct IntegerCase {
    const char* text;
    std::optional<qint32> expected;
};

class ParseIntegerTextTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTextTest, ReadsTheTextByTheIntegerRule)
{
    const IntegerCase& c = GetParam();
    EXPECT_EQ(ParseIntegerText(QString::fromUtf8(c.text)), c.expected) << "text: '" << c.text << "'";
}

// $8000000F is 2147483663, and less 4294967296 that gives -2147483633. A minus sign ends the
// wrapping: -0x80000000 is still INT32_MIN, -0x80000001 is refused. Leading zeros do not count
// towards the width, and spaces are dropped at the ends but not inside.
INSTANTIATE_TEST_SUITE_P(Table, ParseIntegerTextTest, ::testing::Values(
    IntegerCase{"0", 0},
    IntegerCase{"60", 60},
    IntegerCase{"007", 7},
    IntegerCase{"-5", -5},
    IntegerCase{"+7", 7},
    IntegerCase{" 42 ", 42},
    IntegerCase{"0x3C", 60},
    IntegerCase{"0X3c", 60},
    IntegerCase{"$3C", 60},
    IntegerCase{"-$10", -16},
    IntegerCase{"$8000000F", -2147483633},
    IntegerCase{"0xFFFFFFFF", -1},
    IntegerCase{"0x000000000003C", 60},
    IntegerCase{"2147483647", 2147483647},
    IntegerCase{"-2147483648", INT32_MIN},
    IntegerCase{"-0x80000000", INT32_MIN},
    IntegerCase{"2147483648", std::nullopt},
    IntegerCase{"-2147483649", std::nullopt},
    IntegerCase{"99999999999999999999", std::nullopt},
    IntegerCase{"$100000000", std::nullopt},
    IntegerCase{"-0x80000001", std::nullopt},
    IntegerCase{"", std::nullopt},
    IntegerCase{"   ", std::nullopt},
    IntegerCase{"-", std::nullopt},
    IntegerCase{"$", std::nullopt},
    IntegerCase{"0x", std::nullopt},
    IntegerCase{"true", std::nullopt},
    IntegerCase{"abc", std::nullopt},
    IntegerCase{"12abc", std::nullopt},
    IntegerCase{"1 2", std::nullopt},
    IntegerCase{"1.5", std::nullopt},
    IntegerCase{"--5", std::nullopt},
    IntegerCase{"0x-5", std::nullopt},
    IntegerCase{"3C", std::nullopt},
    IntegerCase{"\xd9\xa3", std::nullopt}  // ARABIC-INDIC DIGIT THREE is a digit to Unicode, not to the file
));

TEST(StrToInt, AcceptsTheIntegerRuleOfTheSettingsFile)
{
    const std::pair<const char*, int> rows[] = {{"0", 0}, {"-42", -42}, {"+7", 7}, {"$3C", 60}, {"0x3C", 60}};
    for (const auto& [text, value] : rows)
        EXPECT_EQ(StrToInt(text), value) << text;
}

}  // namespace
