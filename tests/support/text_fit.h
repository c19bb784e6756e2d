#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

// What of a dialog's texts does not fit: a label, button or check box smaller than its size
// hint (a word-wrapped label lower than its text needs at its width), a date or time field
// whose text is wider than its edit field, any of them cut by the edge of a widget it lies
// in, or two of them overlapping. Each problem is one line naming the widget; none: empty.
// The dialog must have been laid out (shown).
inline QStringList TextsThatDoNotFit(const QWidget& dialog)
{
    const auto nameOf = [](const QWidget* w) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (const auto* field = qobject_cast<const QAbstractSpinBox*>(w))
            text = field->text();
        return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
    };
    const auto size = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };

    // The controls, not the parts of a control (the edit field inside a date field).
    std::vector<const QWidget*> controls;
    for (const QWidget* w : dialog.findChildren<const QWidget*>()) {
        if (!w->isVisibleTo(&dialog))
            continue;
        const bool control = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
                             || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w)
                             || qobject_cast<const QListWidget*>(w);
        bool part = false;
        for (const QWidget* up = w->parentWidget(); up && up != &dialog; up = up->parentWidget())
            part = part || qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QListWidget*>(up);
        if (control && !part)
            controls.push_back(w);
    }

    QStringList problems;
    for (const QWidget* w : controls) {
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                if (label->height() < label->heightForWidth(label->width()))
                    problems << nameOf(w) + QStringLiteral(": %1 high, its text needs %2 at width %3")
                                                .arg(label->height())
                                                .arg(label->heightForWidth(label->width()))
                                                .arg(label->width());
            } else if (label->width() < label->sizeHint().width() || label->height() < label->sizeHint().height()) {
                problems << nameOf(w) + QStringLiteral(": %1, its text needs %2").arg(size(w->size()), size(w->sizeHint()));
            }
        }
        if (qobject_cast<const QAbstractButton*>(w)
            && (w->width() < w->sizeHint().width() || w->height() < w->sizeHint().height()))
            problems << nameOf(w) + QStringLiteral(": %1, its text needs %2").arg(size(w->size()), size(w->sizeHint()));
        if (qobject_cast<const QAbstractSpinBox*>(w)) {
            // The edit field keeps a margin of two pixels on each side and a pixel for the cursor.
            const QLineEdit* edit = w->findChild<const QLineEdit*>();
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 5;
            if (edit->width() < needed || edit->height() < edit->fontMetrics().height())
                problems << nameOf(w) + QStringLiteral(": its edit field is %1, its text needs %2 wide")
                                            .arg(size(edit->size()))
                                            .arg(needed);
        }
        for (const QWidget* up = w; up != &dialog; up = up->parentWidget()) {
            const QWidget* parent = up->parentWidget();
            const QRect inParent(w->mapTo(parent, QPoint(0, 0)), w->size());
            if (!parent->rect().contains(inParent)) {
                problems << nameOf(w) + QStringLiteral(": cut by the edge of %1").arg(nameOf(parent));
                break;
            }
        }
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(&dialog, QPoint(0, 0)), controls[i]->size());
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QRect b(controls[j]->mapTo(&dialog, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                problems << nameOf(controls[i]) + QStringLiteral(" overlaps ") + nameOf(controls[j]);
        }
    }
    return problems;
}

// The application's font `scale` times as large while the object lives: a desktop with a
// larger font.
class ScaledApplicationFont {
public:
    explicit ScaledApplicationFont(qreal scale)
        : m_before(QApplication::font())
    {
        QFont font = m_before;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else
            font.setPixelSize(qRound(font.pixelSize() * scale));
        QApplication::setFont(font);
    }
    ~ScaledApplicationFont() { QApplication::setFont(m_before); }

    ScaledApplicationFont(const ScaledApplicationFont&) = delete;
    ScaledApplicationFont& operator=(const ScaledApplicationFont&) = delete;

private:
    QFont m_before;
};

// The scales of the desktop font every dialog is laid out at in the tests.
inline const qreal DesktopFontScales[] = {1.0, 1.5};
