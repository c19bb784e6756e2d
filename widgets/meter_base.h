#pragma once

#include "widgets/color.h"

#include <QString>
#include <QWidget>

// The value model of a progress gauge: Completed of Total, seen as a whole Percent,
// with the colours and text options a painting descendant uses. It paints nothing
// itself. Meters never take mouse input, so every click and drag reaches the window
// they sit on.
//
// Invariants kept by the setters: Total is never 0 and Completed never exceeds Total;
// Percent never exceeds 100. Negative values are stored as given (there is no lower
// bound); a painter clamps the fill to its rectangle.
class TMeterBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(TBorderStyle BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Completed READ completed WRITE setCompleted)
    Q_PROPERTY(TColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(int Percent READ percent WRITE setPercent)
    Q_PROPERTY(bool ShowPercent READ showPercent WRITE setShowPercent)
    Q_PROPERTY(int Total READ total WRITE setTotal)

public:
    enum TBorderStyle { bsNone = 0, bsSingle = 1 };
    Q_ENUM(TBorderStyle)

    explicit TMeterBase(QWidget* parent = nullptr);

    // Colour of the empty part, and of the text over the filled part.
    TColor backColor() const { return m_backColor; }
    void setBackColor(TColor color);

    // bsSingle draws a one-pixel frame in the window-frame colour.
    TBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle style);

    // Text shown instead of the percentage; empty shows the percentage (if ShowPercent).
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // The amount done; cut to Total.
    int completed() const { return m_completed; }
    void setCompleted(int completed);

    // Colour of the filled part, and of the text over the empty part.
    TColor foreColor() const { return m_foreColor; }
    void setForeColor(TColor color);

    // Completed as a whole percentage of Total (truncated toward zero). Setting it
    // cuts the value to 100 and sets Completed to Total * value / 100.
    int percent() const { return m_percent; }
    void setPercent(int percent);

    bool showPercent() const { return m_showPercent; }
    void setShowPercent(bool show);

    // The amount that counts as 100 %; 0 is taken as 1.
    int total() const { return m_total; }
    void setTotal(int total);

protected:
    // The text the meter shows: the caption, else "<Percent>%" when ShowPercent, else empty.
    QString displayText() const;

    // Completed, Percent or Total changed: by default a repaint. A meter refreshed every
    // second can send its new picture on a shorter way.
    virtual void valueChanged();

private:
    void UpdatePercent();

    TColor m_backColor = clWhite;
    TBorderStyle m_borderStyle = bsNone;
    QString m_caption;
    int m_completed = 50;
    TColor m_foreColor = clBlue;
    int m_percent = 50;
    bool m_showPercent = true;
    int m_total = 100;
};
