#include "wallpaper/picture_name_order.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string shown(const QByteArray& name)
{
    return name.toPercentEncoding("/._- ").toStdString();
}

// Names as a file manager lists them, each before the next: numbers by their value
// however long, case and accents set aside until the bytes decide, a byte that is no
// UTF-8 read as its Latin-1 letter, and a dot before anything else.
TEST(PictureNameOrder, NamesComeAsAFileManagerShowsThem)
{
    const QList<QByteArray> inOrder = {
        "",
        "1.jpg",
        "2.jpg",
        "010.jpg",  // ten, as 10.jpg; its bytes come first
        "10.jpg",
        "10a.jpg",
        "99999999999999999999.jpg",
        "100000000000000000000.jpg",
        "Apfel.jpg",
        "apfel.jpg",
        "\xc3\x84pfel.jpg",  // Äpfel
        "\xc3\xa4pfel.jpg",  // äpfel
        "Birne.jpg",
        "cafe.jpg",
        "caf\xc3\xa9.jpg",  // café in UTF-8
        "caf\xe9.jpg",      // café from a Latin-1 system
        "cafe1.jpg",
        "img.jpg",
        "img1.jpg",
        "IMG2.jpg",
        "img2.jpg",
        "img2 copy.jpg",  // a dot before every other character: a name before its copies
        "img10.jpg",
        "img10b.jpg",
        "IMG_0009.JPG",
        "img_10.jpg",
        "Zebra.jpg",
    };
    for (qsizetype i = 0; i < inOrder.size(); ++i) {
        EXPECT_EQ(ComparePictureNames(inOrder[i], inOrder[i]), 0) << shown(inOrder[i]);
        for (qsizetype j = i + 1; j < inOrder.size(); ++j) {
            EXPECT_LT(ComparePictureNames(inOrder[i], inOrder[j]), 0) << shown(inOrder[i]) << " before " << shown(inOrder[j]);
            EXPECT_GT(ComparePictureNames(inOrder[j], inOrder[i]), 0) << shown(inOrder[j]) << " after " << shown(inOrder[i]);
        }
    }
}

// Names made of digits, letters of either case, accents in UTF-8 and in Latin-1, and
// bytes that are no UTF-8 at all (cut-off, stray, overlong sequences): the order is a
// strict total one, so that a sort is stable whatever the bytes and two names are
// never alike.
TEST(PictureNameOrder, EveryByteStringHasItsOwnPlace)
{
    const QList<QByteArray> pieces = {"0", "1", "9", "00", "a", "A", "z", ".", " ", "\xc3\xa9", "\xc3\x89",
                                      "\xe9", "\xc3", "\xff", "\xc0\xae", "\xed\xa0\x80", "\xf0\x9f\x98\x80", "~"};
    QRandomGenerator random(20);
    QList<QByteArray> names;
    while (names.size() < 150) {
        QByteArray name;
        for (int length = random.bounded(6); length > 0; --length)
            name += pieces[random.bounded(int(pieces.size()))];
        if (!names.contains(name))
            names.append(name);
    }
    for (const QByteArray& a : names) {
        for (const QByteArray& b : names) {
            const int ab = ComparePictureNames(a, b);
            const int ba = ComparePictureNames(b, a);
            if (a == b) {
                EXPECT_EQ(ab, 0);
                continue;
            }
            ASSERT_NE(ab, 0) << shown(a) << " and " << shown(b) << " are alike";
            ASSERT_EQ(ab < 0, ba > 0) << shown(a) << " and " << shown(b);
            for (const QByteArray& c : names) {
                if (ab < 0 && ComparePictureNames(b, c) < 0) {
                    ASSERT_LT(ComparePictureNames(a, c), 0) << shown(a) << " < " << shown(b) << " < " << shown(c);
                }
            }
        }
    }
}

}  // namespace
