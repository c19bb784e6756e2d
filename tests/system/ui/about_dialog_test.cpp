#include "system/about_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ShowsTheDesignedElementsInTheirPlaces)
{
    TAboutBox box({"Version 9.8", "https://nubo.example.org/"}, {});
    EXPECT_EQ(box.windowTitle(), "Nubo About Nubo!");
    EXPECT_EQ(box.size(), QSize(361, 225));
    EXPECT_EQ(box.Panel1->geometry(), QRect(8, 8, 345, 209));
    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(8, 8, 41, 41));
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());

    struct Row {
        QLabel* label;
        QString text;
        QPoint at;
        bool bold;
    };
    const Row rows[] = {
        {box.ProductName, "Nubo!   Laptop Battery & System", {64, 16}, true},
        {box.Label4, "Monitor", {144, 34}, true},
        {box.Version, "Version 9.8", {104, 58}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.label->text(), row.text);
        EXPECT_EQ(row.label->pos(), row.at) << qPrintable(row.text);
        EXPECT_EQ(row.label->font().bold(), row.bold) << qPrintable(row.text);
        EXPECT_EQ(row.label->parentWidget(), box.Panel1);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(box.Contact[i]->pos(), QPoint(10, 80 + 16 * i));
        EXPECT_FALSE(box.Contact[i]->text().isEmpty());
    }
    EXPECT_TRUE(box.Contact[4]->text().contains("https://nubo.example.org/"));

    EXPECT_EQ(box.Button1->text(), "&Go to Home Page");
    EXPECT_EQ(box.Button1->geometry(), QRect(40, 168, 129, 25));
    EXPECT_EQ(box.Button1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box.OKButton->text(), "&OK");
    EXPECT_EQ(box.OKButton->geometry(), QRect(240, 176, 75, 25));
    EXPECT_TRUE(box.OKButton->isDefault());
}

TEST(AboutBox, TheHomePageButtonLeavesTheBoxOpenAndOkClosesIt)
{
    int opened = 0;
    TAboutBox box({"Version 1", "https://nubo.example.org/"}, [&opened] { ++opened; });
    box.show();
    box.Button1->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(box.isVisible());
    box.OKButton->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

} // namespace
