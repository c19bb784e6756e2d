/*
 * Checks the text that FormatDateTime makes from a pattern, a moment and a locale, and the tray
 * tip text of TipDateTime. The table of patterns runs in the C locale, so its names are English on
 * any machine, while the French test takes the expected names from QLocale. The last test changes
 * the default locale of the whole process and puts it back for whatever runs next.
 */
#include "timekeeping/format_date_time.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

TEST(FormatDateTime, ClassicTokens)
{
    struct Case {
        const char* pattern;
        QDateTime moment;
        const char* text;
    };
    const QDateTime morning = at(2022, 1, 3, 9, 5, 7);    // a Monday
    const QDateTime evening = at(2021, 12, 25, 21, 45, 59); // a Saturday
    // The token m depends on its place: "mm" alone is the month (12), but after an hour token it
    // is the minute (45), while n is the minute in either place. An am/pm or a/p mark turns the
    // hour to the 12-hour clock, so 21 gives 09 and 0 gives 12, and its letters keep the pattern's
    // case. Inside quotes it is plain text: the hour after it stays 21.
    const Case cases[] = {
        {"hh:mmam/pm ddd, mmm d", morning, "09:05am Mon, Jan 3"},
        {"hh:mmam/pm ddd, mmm d", evening, "09:45pm Sat, Dec 25"},
        {"hh:mmam/pm", at(2022, 1, 3, 0, 0, 0), "12:00am"},
        {"hh:mmam/pm", at(2022, 1, 3, 12, 0, 0), "12:00pm"},
        {"hh:mmam/pm", at(2022, 1, 3, 11, 59, 59), "11:59am"},
        {"h:nn AM/PM", evening, "9:45 PM"},
        {"h:nn Am/pM", evening, "9:45 pM"},
        {"h:nn Am/pM", morning, "9:05 Am"},
        {"h a/p", evening, "9 p"},
        {"hh:nn:ss", evening, "21:45:59"},
        {"h:n:s", morning, "9:5:7"},
        {"HH:NN", morning, "09:05"},
        {"nn:ss/", at(1899, 12, 30, 1, 1, 7), "01:07/"},
        {"d/m", morning, "3/1"},
        {"dd/mm", morning, "03/01"},
        {"mm", evening, "12"},
        {"h mm", evening, "21 45"},
        {"dddd, mmmm d", morning, "Monday, January 3"},
        {"h'h' nn\"m\"", morning, "9h 05m"},
        {"'hh:nn am/pm' hh", evening, "hh:nn am/pm 21"},
        {"\"unclosed h", morning, "unclosed h"},
        {"x-y h", morning, "x-y 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.pattern), c.moment, QLocale::c()), QString::fromLatin1(c.text))
            << c.pattern;
}

TEST(FormatDateTime, NamesComeFromTheLocale)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QDateTime moment = at(2022, 2, 3, 9, 5, 7); // a Thursday
    // Qt numbers days from Monday as 1 and months from January as 1, so 4 is Thursday and 2 is
    // February.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddd mmm"), moment, french),
              french.dayName(4, QLocale::ShortFormat) + u' ' + french.monthName(2, QLocale::ShortFormat));
    // Without French names the comparison above would also pass for code that ignores the locale.
    EXPECT_NE(french.monthName(2, QLocale::ShortFormat), QStringLiteral("Feb"));
}

// The tray tip's date and time is English in any locale, like the am/pm it carries.
TEST(FormatDateTime, TipDateTimeIsEnglishInEveryLocale)
{
    // A default-constructed QLocale is a copy of the current default. The checks in the loop are
    // EXPECT, which do not leave the function, so the restore at the end is reached even when one
    // fails.
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Russian, QLocale::Russia),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(TipDateTime(at(2026, 12, 25, 15, 0, 0)), QStringLiteral("03:00pm Fri, Dec 25")) << locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

} // namespace
