#pragma once

#include "widgets/color.h"

#include <QString>
#include <QWidget>

class QPainter;
class LedCanvas;
struct LedScaledPoints;

enum TLEDDrawMode {
    dmPolygon = 0,  // filled polygons; at SegmentSize 1 the line geometry is used instead
    dmLine = 1,     // solid lines of pen width SegmentSize
};

// A grid of Rows x Columns LED character cells showing the caption: fourteen-segment
// characters with a decimal point and a comma, and a colon glyph. Text beyond the last
// cell is cut, never scrolled. The control paints every pixel of its rectangle and lets
// every mouse action through to the window beneath.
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

private:
    using ScaledPoints = LedScaledPoints;
    using Canvas = LedCanvas;

    ScaledPoints calcPoints() const;
    int nextPosition(Qt::Orientation axis, int position) const;
    void drawDisplay(Canvas& canvas) const;
    void paintText(Canvas& canvas, const ScaledPoints& points) const;
    void drawChar(quint16 code, Canvas& canvas, const ScaledPoints& points, int x, int y) const;
    void drawSegment(int segment, QRgb color, Canvas& canvas, const ScaledPoints& points,
                     int x, int y) const;

    TColor m_backColor = DefaultBackColor;
    TLEDDrawMode m_drawMode = DefaultDrawMode;
    bool m_drawOnScreen = DefaultDrawOnScreen;
    TColor m_unlitColor = DefaultUnlitColor;
    TColor m_litColor = DefaultLitColor;
    int m_segmentSize = DefaultSegmentSize;
    int m_columns = DefaultColumns;
    int m_rows = DefaultRows;
    QString m_caption;
};
