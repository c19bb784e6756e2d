/*
 * Converts between stored colour values and Qt's colour types. Reading goes through ColorToRGB,
 * which asks the palette for system colours; ColorFromQColor gives back only plain values, so a
 * system colour that makes the round trip no longer follows the palette.
 */
#include "widgets/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QPalette::ColorRole roleOfSystemColor(quint32 index)
{
    switch (index) {
    case 4:  return QPalette::Window;           // menu
    case 5:  return QPalette::Base;             // window
    case 6:  return QPalette::WindowText;       // window frame
    case 7:  return QPalette::WindowText;       // menu text
    case 8:  return QPalette::WindowText;       // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;           // dark 3-D shadow
    case 22: return QPalette::Midlight;         // 3-D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

} // namespace

QRgb ColorToRGB(TColor color)
{
    // The low byte is the system colour's number: 0x8000000F gives 15, the button face.
    if (color & SystemColorBase) {
        const QPalette palette = QGuiApplication::palette();
        return palette.color(QPalette::Active, roleOfSystemColor(color & 0xFFu)).rgb();
    }
    // clAqua, 0xFFFF00, gives red 0, green 255, blue 255.
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QColor ColorToQColor(TColor color)
{
    return QColor(ColorToRGB(color));
}

TColor ColorFromQColor(const QColor& color)
{
    // Alpha is dropped; the top byte stays 0, so the result never counts as a system colour.
    return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8
        | static_cast<TColor>(color.blue()) << 16;
}
