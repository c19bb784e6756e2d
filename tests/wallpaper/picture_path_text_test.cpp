/*
 * Checks that a picture's path, held as raw bytes, becomes readable text and turns back into the
 * same bytes. One table feeds two tests: one converts each row directly both ways, the other sends
 * the text through a settings file first. The third test expects malformed texts to give no path.
 */
#include "wallpaper/picture_path_text.h"

#include "base/clock.h"
#include "config/settings.h"
#include "config/settings_model.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Without the doubled backslash, a name holding the four characters \xe9 and one holding the
// single byte 0xe9 would share a text. Blanks are escaped only at the ends.
const struct {
    QByteArray path;
    const char* text;  // UTF-8
} Paths[] = {
    {"/home/me/Pictures/img10.jpg", "/home/me/Pictures/img10.jpg"},
    {"/home/me/Bilder/\xc3\x84pfel und Birnen.jpg", "/home/me/Bilder/\xc3\x84pfel und Birnen.jpg"},
    {"/p/caf\xe9.jpg", "/p/caf\\xe9.jpg"},
    {"/p/\xc0\xaf.bmp", "/p/\\xc0\\xaf.bmp"},
    {"/p/cut\xc3.bmp", "/p/cut\\xc3.bmp"},
    {"/p/back\\slash.bmp", "/p/back\\\\slash.bmp"},
    {"/p/\\xe9.bmp", "/p/\\\\xe9.bmp"},
    {"/p/two\nlines\r.jpg", "/p/two\\x0alines\\x0d.jpg"},
    {"/p/tab\t.jpg", "/p/tab\\x09.jpg"},
    {"/p/trailing.bmp ", "/p/trailing.bmp\\x20"},
    {" leading/a.bmp", "\\x20leading/a.bmp"},
    {"/p/a = b; c.jpg", "/p/a = b; c.jpg"},
    {"", ""},
};

TEST(PicturePathText, EveryPathHasAReadableTextThatGivesItBack)
{
    for (const auto& row : Paths) {
        EXPECT_EQ(PicturePathText(row.path), QString::fromUtf8(row.text)) << row.text;
        EXPECT_EQ(PicturePathFromText(QString::fromUtf8(row.text)), row.path) << row.text;
    }
}

TEST(PicturePathText, TextNoPathGivesIsUnreadable)
{
    // In turn: an unknown escape, a lone final backslash, one hex digit instead of two, digits
    // that are not hex, a zero byte, an upper-case X.
    for (const char* text : {"/p/\\q.jpg", "/p/a.jpg\\", "/p/\\x4", "/p/\\xzz.jpg", "/p/\\x00.jpg", "\\X41"})
        EXPECT_EQ(PicturePathFromText(QString::fromUtf8(text)), std::nullopt) << text;
}

class NoClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); }
};

// What NUBO.INI does to a value (blanks at its ends gone, line breaks, other bytes than
// UTF-8) leaves each path as it was.
TEST(PicturePathText, EveryPathComesBackFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("NUBO.INI"));
    for (const auto& row : Paths) {
        SettingsModel saved;
        saved.set(SettingId::WallpaperLastPicture, PicturePathText(row.path));
        WriteSettingsFile(ini, saved);
        // A second, fresh model, so the text compared can only come from the file.
        SettingsModel loaded;
        ReadSettingsFile(ini, loaded, NoClock());
        EXPECT_EQ(PicturePathFromText(loaded.text(SettingId::WallpaperLastPicture)), row.path) << row.text;
    }
}

}  // namespace
