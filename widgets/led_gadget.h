#pragma once

#include "widgets/color.h"
#include "widgets/led_frame.h"
#include "widgets/led_layout.h"
#include "widgets/led_painter.h"

#include <QString>
#include <QWidget>

#include <memory>

class LedSurface;
class QPainter;

// A grid of Rows x Columns LED character cells showing the caption: fourteen-segment
// characters with a decimal point and a comma, and a colon glyph. Text beyond the last
// cell is cut, never scrolled. The control paints every pixel of its rectangle and lets
// every mouse action through to the window beneath. It keeps its picture between changes,
// and a new caption redraws and sends to the screen only the cells that changed.
class TLEDGadget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(TLEDDrawMode DrawMode READ drawMode WRITE setDrawMode)
    Q_PROPERTY(bool DrawOnScreen READ drawOnScreen WRITE setDrawOnScreen)
    Q_PROPERTY(TColor UnlitColor READ unlitColor WRITE setUnlitColor)
    Q_PROPERTY(TColor LitColor READ litColor WRITE setLitColor)
    Q_PROPERTY(int SegmentSize READ segmentSize WRITE setSegmentSize)

public:
    // The values of a new gadget.
    static constexpr TColor DefaultBackColor = clBlack;
    static constexpr TLEDDrawMode DefaultDrawMode = dmPolygon;
    static constexpr bool DefaultDrawOnScreen = false;
    static constexpr TColor DefaultUnlitColor = UnlitGreen;
    static constexpr TColor DefaultLitColor = clLime;
    static constexpr int DefaultSegmentSize = 2;
    static constexpr int DefaultColumns = 4;
    static constexpr int DefaultRows = 1;
    static constexpr int MinSegmentSize = 1;
    static constexpr int MaxSegmentSize = 16;

    // A new gadget is 75 x 31 pixels until a geometry property changes.
    explicit TLEDGadget(QWidget* parent = nullptr);
    ~TLEDGadget() override;

    // Where the picture goes: by default the widget's own X window on X11, else Qt's
    // backing store. Call before the widget is first shown.
    void setSurface(std::unique_ptr<LedSurface> surface);

    // Colours are TColor values, resolved through ColorToRGB when painting.
    TColor backColor() const { return m_backColor; }
    void setBackColor(TColor color);
    TColor unlitColor() const { return m_unlitColor; }
    void setUnlitColor(TColor color);
    TColor litColor() const { return m_litColor; }
    void setLitColor(TColor color);

    TLEDDrawMode drawMode() const { return m_drawMode; }
    void setDrawMode(TLEDDrawMode mode);

    // True: paint straight onto the control; false: compose off screen first, which keeps a
    // frequently refreshed read-out from flickering. Setting it always repaints.
    bool drawOnScreen() const { return m_drawOnScreen; }
    void setDrawOnScreen(bool onScreen);

    // Scale of the cells, 1..16 (values outside are clamped).
    int segmentSize() const { return m_segmentSize; }
    void setSegmentSize(int size);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    QString caption() const { return m_caption; }

    // Draws the whole control at the painter's origin, as a paint event does: composed
    // off screen unless DrawOnScreen is set. Geometry follows the device pixel ratio of
    // the painter's device, so cells stay crisp on high-density screens.
    void paintTo(QPainter& painter) const;

protected:
    // Negative counts are taken as 0.
    void setColumns(int columns);
    void setRows(int rows);
    void setCaption(const QString& caption);

    // Stores the three values and resizes the control to the cells they describe. Named
    // apart from QWidget::setGeometry, which places the control and is still available.
    void SetGeometry(int rows, int columns, int segmentSize);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LedStyle style(qreal ratio) const;
    // The cells of the caption, laid out anew only when the caption's shape changed.
    const std::vector<LedCell>& cells();
    QSize deviceSize(qreal ratio) const;
    // The look changed: the whole picture is drawn afresh at the next paint.
    void restyle();
    void drawDisplay(LedCanvas& canvas, const LedStyle& style) const;

    TColor m_backColor = DefaultBackColor;
    TLEDDrawMode m_drawMode = DefaultDrawMode;
    bool m_drawOnScreen = DefaultDrawOnScreen;
    TColor m_unlitColor = DefaultUnlitColor;
    TColor m_litColor = DefaultLitColor;
    int m_segmentSize = DefaultSegmentSize;
    int m_columns = DefaultColumns;
    int m_rows = DefaultRows;
    QString m_caption;

    std::unique_ptr<LedSurface> m_surface;
    LedLayout m_layout;
    LedFrame m_frame;
    bool m_frameCurrent = false;  // the frame shows the current properties
    LedStyle m_frameStyle;        // ... in this look, at this size
    QSize m_frameSize;
};
