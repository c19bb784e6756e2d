#pragma once

#include <QColor>
#include <QRgb>
#include <QtGlobal>

// A colour as the settings store it: 0x00BBGGRR (red in the low byte), or
// SystemColorBase + n for the desktop's system colour n.
using TColor = quint32;

inline constexpr TColor SystemColorBase = 0x80000000u;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindowFrame = SystemColorBase + 6;
inline constexpr TColor clBtnFace = SystemColorBase + 15;
inline constexpr TColor clBtnShadow = SystemColorBase + 16;
inline constexpr TColor clBtnHighlight = SystemColorBase + 20;
inline constexpr TColor UnlitGreen = 0x004000;

// Resolves a colour to RGB; system colours come from the application palette's
// equivalent role (button face, window frame, button shadow, button highlight, ...).
QRgb ColorToRGB(TColor color);

// The same, as a QColor for painting and dialogs.
QColor ColorToQColor(TColor color);

// A plain RGB colour value of a QColor chosen by the user.
TColor ColorFromQColor(const QColor& color);
