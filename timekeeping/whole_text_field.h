#pragma once

#include <QDateTime>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

// A date or time field (QDateEdit, QTimeEdit) whose size hint holds the widest text its
// display format gives in its locale and font for any of `samples`, each of its figures
// taken as the widest figure (so that any year, day or minute fits), so that a layout gives
// it room for every value it may show. Qt's own hint holds only the texts of the field's
// minimum and maximum ("Thursday, 14 September 1752"), which may be narrower than a text of
// another day ("Wednesday, 27 September 2026") or another hour ("11:58:58 PM").
template <typename Field>
class WholeTextField final : public Field {
public:
    WholeTextField(std::vector<QDateTime> samples, QWidget* parent)
        : Field(parent)
        , m_samples(std::move(samples))
    {
    }

    QSize sizeHint() const override { return widened(Field::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(Field::minimumSizeHint()); }

private:
    static constexpr int CursorRoom = 2;

    // The hint of Qt widened by what the widest text needs beyond the texts Qt measured,
    // which it measures with a blank after them, as here, and room for the cursor after it
    // (the edit field of a field with a calendar button is narrower than Qt measured).
    QSize widened(QSize hint) const
    {
        const QFontMetrics metrics = this->fontMetrics();
        const auto width = [&](const QString& text) { return metrics.horizontalAdvance(text + u' '); };
        // Measured again only when the font, the format or the locale changed.
        const QString key = this->font().key() + this->displayFormat() + this->locale().name();
        if (key != m_measuredFor) {
            m_measuredFor = key;
            QChar widestFigure = this->locale().zeroDigit().front();
            for (int figure = 0; figure <= 9; ++figure) {
                const QChar candidate = this->locale().toString(figure).front();
                if (metrics.horizontalAdvance(candidate) > metrics.horizontalAdvance(widestFigure))
                    widestFigure = candidate;
            }
            m_widest = 0;
            for (const QDateTime& sample : m_samples) {
                QString text = this->textFromDateTime(sample);
                for (QChar& c : text) {
                    if (c.isDigit())
                        c = widestFigure;
                }
                m_widest = std::max(m_widest, width(text));
            }
        }
        const int measuredByQt = std::max(width(this->textFromDateTime(this->minimumDateTime())),
                                          width(this->textFromDateTime(this->maximumDateTime())));
        hint.rwidth() += std::max(0, m_widest + CursorRoom - measuredByQt);
        return hint;
    }

    std::vector<QDateTime> m_samples;
    mutable QString m_measuredFor;
    mutable int m_widest = 0;
};
