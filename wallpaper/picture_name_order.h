#pragma once

#include <QByteArrayView>

// The order in which a file manager shows names, on the names' bytes: a run of digits
// counts as its number ("img2" before "img10"), letters count without their case and
// their accents ("Apfel", "apfel" and "Äpfel" alike, before "Birne"), a dot comes
// before every other character ("img2.jpg" before "img2 copy.jpg"), and names alike
// in that come in the order of their bytes, so that no two names are ever equal. A
// name's bytes are read as UTF-8, and a byte that is not part of valid UTF-8 as the
// Latin-1 character of that value ("caf\xe9" as "café"). The order is the same in every
// locale.
//
// Negative, zero or positive as a comes before, is, or comes after b.
int ComparePictureNames(QByteArrayView a, QByteArrayView b);

inline bool PictureNameLess(QByteArrayView a, QByteArrayView b)
{
    return ComparePictureNames(a, b) < 0;
}
