#include "system/about_dialog.h"

#include "support/text_fit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QRect inBox(const TAboutBox& box, const QWidget* w) { return QRect(w->mapTo(&box, QPoint(0, 0)), w->size()); }

QStringList shownTexts(const TAboutBox& box)
{
    QStringList texts;
    for (const QLabel* label : box.findChildren<const QLabel*>()) {
        if (label->isVisibleTo(&box) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

TEST(AboutBox, ShowsTheDesignedElementsInTheirOrder)
{
    TAboutBox box({"Version 9.8", {}, "/usr/share/doc/nubo/README.md"}, {});
    box.show();
    EXPECT_EQ(box.windowTitle(), "Nubo About Nubo!");
    EXPECT_GE(box.width(), 361);
    EXPECT_GE(box.height(), 225);
    EXPECT_EQ(box.ProgramIcon->size(), QSize(41, 41));
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
    EXPECT_EQ(box.ProductName->text(), "Nubo!   Laptop Battery & System");
    EXPECT_EQ(box.Label4->text(), "Monitor");
    EXPECT_EQ(box.Version->text(), "Version 9.8");
    // The name in the desktop's font, larger and bold; the rest in the desktop's font.
    EXPECT_TRUE(box.ProductName->font().bold());
    EXPECT_GT(QFontInfo(box.ProductName->font()).pixelSize(), QFontInfo(box.font()).pixelSize());
    EXPECT_EQ(QFontInfo(box.Version->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());

    // The icon left of the two lines of the name, the version below them, then the lines of
    // text, then OK at the bottom right.
    const QRect icon = inBox(box, box.ProgramIcon);
    EXPECT_LT(icon.right(), inBox(box, box.ProductName).left());
    EXPECT_LT(inBox(box, box.ProductName).bottom(), inBox(box, box.Label4).top());
    EXPECT_LT(inBox(box, box.Label4).bottom(), inBox(box, box.Version).top());
    int above = inBox(box, box.Version).bottom();
    for (const QLabel* line : box.Contact) {
        if (!line->isVisibleTo(&box))
            continue;
        EXPECT_GT(inBox(box, line).top(), above) << qPrintable(line->text());
        above = inBox(box, line).bottom();
    }
    EXPECT_GT(inBox(box, box.OKButton).top(), above);
    EXPECT_GT(inBox(box, box.OKButton).left(), box.width() / 2);
    EXPECT_TRUE(box.OKButton->isDefault());
    EXPECT_EQ(box.OKButton->text(), "&OK");
}

// Only what is true of the program: its version and where its README lies. The build
// names no home page and no mail address, so there is no button that leads nowhere.
TEST(AboutBox, WithoutAHomePageNoButtonAndNoAddress)
{
    TAboutBox box({"Version 9.8", {}, "/usr/share/doc/nubo/README.md"}, {});
    box.show();
    EXPECT_FALSE(box.Button1->isVisibleTo(&box));
    const QStringList texts = shownTexts(box);
    EXPECT_TRUE(texts.contains("Read me: /usr/share/doc/nubo/README.md")) << qPrintable(texts.join('\n'));
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains("example.org")) << qPrintable(text);
        EXPECT_FALSE(text.contains('@')) << qPrintable(text);
        EXPECT_FALSE(text.startsWith("Home page")) << qPrintable(text);
    }

    TAboutBox noReadme({"Version 9.8", {}, {}}, {});
    noReadme.show();
    EXPECT_TRUE(shownTexts(noReadme).filter("Read me").isEmpty());
}

TEST(AboutBox, AHomePageIsShownWithItsButtonWhichLeavesTheBoxOpen)
{
    int opened = 0;
    TAboutBox box({"Version 1", "https://nubo.invalid/", {}}, [&opened] { ++opened; });
    box.show();
    EXPECT_TRUE(shownTexts(box).contains("Home page: https://nubo.invalid/"));
    ASSERT_TRUE(box.Button1->isVisibleTo(&box));
    EXPECT_EQ(box.Button1->text(), "&Go to Home Page");
    EXPECT_EQ(box.Button1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_LT(inBox(box, box.Button1).right(), inBox(box, box.OKButton).left());
    box.Button1->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(box.isVisible());
    box.OKButton->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// Under the desktop's fonts (DejaVu Sans cut the name to "Laptop Battery & Syste"), at its
// size and larger, with a long README path and a home page: every text whole.
TEST(AboutBox, EveryTextFitsAtTheDesktopsFonts)
{
    const QString readme = "/home/someone/portable programs/nubo-0.1-with-a-long-folder-name/README.md";
    for (const qreal scale : DesktopFontScales) {
        ScaledApplicationFont font(scale);
        for (const QString& homePage : {QString(), QStringLiteral("https://nubo.invalid/")}) {
            TAboutBox box({"Version 9.8", homePage, readme}, [] {});
            box.show();
            const QStringList problems = TextsThatDoNotFit(box);
            EXPECT_TRUE(problems.isEmpty()) << "font x" << scale << "\n" << qPrintable(problems.join('\n'));
        }
    }
}

} // namespace
