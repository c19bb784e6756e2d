#include "widgets/meter_base.h"

#include <algorithm>
#include <limits>

namespace {

// value * factor / divisor, truncated toward zero and held in int range, so that
// large amounts neither overflow nor wrap to the wrong sign.
int scaledQuotient(qint64 value, qint64 factor, qint64 divisor)
{
    const qint64 quotient = value * factor / divisor;
    return int(std::clamp<qint64>(quotient, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

TMeterBase::TMeterBase(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TMeterBase::setBackColor(TColor color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void TMeterBase::setBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    update();
}

void TMeterBase::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TMeterBase::setCompleted(int completed)
{
    const int cut = std::min(completed, m_total);
    if (cut == m_completed)
        return;
    m_completed = cut;
    UpdatePercent();
}

void TMeterBase::setForeColor(TColor color)
{
    if (color == m_foreColor)
        return;
    m_foreColor = color;
    update();
}

void TMeterBase::setPercent(int percent)
{
    if (percent == m_percent)
        return;
    m_percent = std::min(percent, 100);
    m_completed = scaledQuotient(m_total, m_percent, 100);
    valueChanged();
}

void TMeterBase::setShowPercent(bool show)
{
    if (show == m_showPercent)
        return;
    m_showPercent = show;
    update();
}

void TMeterBase::setTotal(int total)
{
    if (total == m_total)
        return;
    m_total = total == 0 ? 1 : total;
    m_completed = std::min(m_completed, m_total);
    UpdatePercent();
}

QString TMeterBase::displayText() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    if (m_showPercent)
        return QString::number(m_percent) + QLatin1Char('%');
    return {};
}

// Called after Completed or Total changed. The fill is drawn from Completed and
// Total, not from Percent, so it is repainted even when the whole percentage stays
// the same (200 of 400 -> 201 of 400 moves the edge of a wide meter).
void TMeterBase::UpdatePercent()
{
    m_percent = scaledQuotient(m_completed, 100, m_total);
    valueChanged();
}

void TMeterBase::valueChanged()
{
    update();
}
