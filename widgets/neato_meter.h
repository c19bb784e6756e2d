#pragma once

#include "widgets/meter_base.h"

#include <QImage>
#include <QRect>

#include <memory>

class LedSurface;
class QPainter;

// A gauge painted as a bar: an optional frame and bevel, a fill that runs in one of
// four directions, either in plain colours with a text that changes colour exactly
// at the fill edge, or with a picture stretched, tiled, or tiled over the whole
// meter with the empty part shown inverted. A new meter is 180 x 25 pixels and paints
// every pixel of its rectangle, composed off screen and copied in one step.
//
// Every accepted change schedules a repaint (QWidget::update), so several changes in
// one handler are painted once, when the handler returns to the event loop; only a new
// value, once the meter has been painted, goes its own way: the meter keeps its picture,
// draws the new one and hands the rectangle that changed to its surface, as an LED
// read-out does (on X11 a window of its own, which takes it at once without a repaint).
class TNeatoMeter : public TMeterBase {
    Q_OBJECT
    Q_PROPERTY(int BevelDepth READ bevelDepth WRITE setBevelDepth)
    Q_PROPERTY(TBevelType BevelType READ bevelType WRITE setBevelType)
    Q_PROPERTY(QImage Bitmap READ bitmap WRITE setBitmap)
    Q_PROPERTY(TBitmapDrawStyle BitmapDrawStyle READ bitmapDrawStyle WRITE setBitmapDrawStyle)
    Q_PROPERTY(TMeterDirection Direction READ direction WRITE setDirection)
    Q_PROPERTY(TMeterStyle Style READ meterStyle WRITE setMeterStyle)
    Q_PROPERTY(bool UseFontColor READ useFontColor WRITE setUseFontColor)

public:
    enum TBevelType { btNone = 0, btInset = 1, btRaised = 2 };
    Q_ENUM(TBevelType)
    enum TBitmapDrawStyle { dsStretch = 0, dsTile = 1, dsTileInvert = 2 };
    Q_ENUM(TBitmapDrawStyle)
    enum TMeterDirection { mdLeftToRight = 0, mdRightToLeft = 1, mdTopToBottom = 2, mdBottomToTop = 3 };
    Q_ENUM(TMeterDirection)
    enum TMeterStyle { msStandard = 0 };
    Q_ENUM(TMeterStyle)

    static constexpr int MaxBevelDepth = 10;

    explicit TNeatoMeter(QWidget* parent = nullptr);
    ~TNeatoMeter() override;

    // Where the picture goes: by default the widget's own X window on X11, else Qt's
    // backing store. Call before the widget is first shown.
    void setSurface(std::unique_ptr<LedSurface> surface);

    // Rings of bevel inside the frame, 0..10 (larger values are cut to 10).
    int bevelDepth() const { return m_bevelDepth; }
    void setBevelDepth(int depth);

    TBevelType bevelType() const { return m_bevelType; }
    void setBevelType(TBevelType type);

    // The fill picture, held by the meter as an opaque copy (alpha is dropped);
    // a null image means plain colours.
    const QImage& bitmap() const { return m_bitmap; }
    void setBitmap(const QImage& bitmap);

    TBitmapDrawStyle bitmapDrawStyle() const { return m_bitmapDrawStyle; }
    void setBitmapDrawStyle(TBitmapDrawStyle style);

    // Where the fill starts.
    TMeterDirection direction() const { return m_direction; }
    void setDirection(TMeterDirection direction);

    TMeterStyle meterStyle() const { return m_style; }
    void setMeterStyle(TMeterStyle style);

    // Plain colours only: draw the text in the font colour (the palette's foreground)
    // on both sides of the fill edge instead of the inverse colours.
    bool useFontColor() const { return m_useFontColor; }
    void setUseFontColor(bool use);

    // Draws the whole meter at the painter's origin, as a paint event does, composed at the
    // device pixel ratio of the painter's device: at a whole ratio its rectangles and
    // pictures are those of ratio 1 enlarged, and its text is drawn at the device's
    // resolution.
    void paintTo(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void valueChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The parts of the content rectangle on either side of the fill edge.
    struct FillParts {
        QRect filled;
        QRect empty;
    };

    // The whole meter in device pixels at `ratio`; null when there was no memory for it.
    void compose(QImage& image, qreal ratio) const;
    // The kept picture brought to the new value where plain colours without a text allow
    // it (and the device pixel ratio is whole), with `changed` the device pixels that
    // changed; false where the meter must be composed anew.
    bool moveFillEdge(QRect& changed);
    // Inside the border and the bevel.
    QRect contentRect() const;
    FillParts fillParts(const QRect& r) const;
    void drawBorder(QPainter& painter, QRect& r) const;
    void drawBevel(QPainter& painter, QRect& r) const;
    void DrawContent(QPainter& painter, const QRect& r) const;
    void drawPlainContent(QPainter& painter, const QString& text, const QRect& filled,
                          const QRect& empty) const;
    void drawBitmapContent(QPainter& painter, const QString& text, const QRect& r,
                           const QRect& filled, const QRect& empty) const;
    void drawClippedText(QPainter& painter, const QRect& clip, const QString& text) const;

    int m_bevelDepth = 1;
    TBevelType m_bevelType = btInset;
    QImage m_bitmap;
    TBitmapDrawStyle m_bitmapDrawStyle = dsStretch;
    TMeterDirection m_direction = mdLeftToRight;
    TMeterStyle m_style = msStandard;
    bool m_useFontColor = false;

    std::unique_ptr<LedSurface> m_surface;
    QImage m_frame;      // the picture on the screen, once painted
    QImage m_nextFrame;  // kept to draw the next value into
    bool m_painted = false;
};
