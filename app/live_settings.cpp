/*
 * Turns check marks, colour controls and the window position into SettingBinding pairs: a getter
 * that reads the live value and a setter that puts a loaded one back. No copy is kept here, so a
 * read gives the state of that moment. The last two functions bring menu items in line after a
 * load.
 */
#include "app/live_settings.h"

#include <QAction>
#include <QPoint>

// Both lambdas keep the bare pointers, so the actions must outlive the binding.
SettingBinding CheckMarkBinding(QAction* item, QAction* radioPartner)
{
    return {[item] { return SettingValue(item->isChecked()); },
            [item, radioPartner](const SettingValue& value) {
                const bool checked = std::get<bool>(value);
                item->setChecked(checked);
                if (checked && radioPartner)
                    radioPartner->setChecked(false);
            }};
}

SettingBinding ColourBinding(std::function<TColor()> get, std::function<void(TColor)> set,
                             std::function<void()> afterSet)
{
    return {[get] { return SettingValue(int(get())); },
            [set, afterSet](const SettingValue& value) {
                set(TColor(std::get<int>(value)));
                if (afterSet)
                    afterSet();
            }};
}

SettingBinding PositionBinding(Axis axis, std::function<QPoint()> position, std::function<void(QPoint)> move)
{
    return {[axis, position] { return SettingValue(axis == Axis::X ? position().x() : position().y()); },
            [axis, position, move](const SettingValue& value) {
                // The position is read afresh so the other coordinate survives: at (10, 20),
                // setting X to 50 moves to (50, 20).
                QPoint point = position();
                (axis == Axis::X ? point.rx() : point.ry()) = std::get<int>(value);
                move(point);
            }};
}

void ShowUserOptions(const PlainSettings& plain, const std::array<QAction*, UserCommandCount>& items,
                     QAction* separator)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString& caption = plain.userOptions[i];
        // Slot 0 is skipped while it reads "1"; an empty caption differs from the digit and shows
        // its item.
        if (caption == QString::number(i + 1))
            continue;
        items[i]->setText(caption);
        items[i]->setVisible(true);
        separator->setVisible(true);
    }
}

void RestorePictureOrder(QAction* picRandom, QAction* picSeq, QAction* picSeqFwd, QAction* picSeqBack)
{
    // If neither mark is ticked, sequential wins here and Backwards below.
    if (picRandom->isChecked())
        picSeq->setChecked(false);
    else
        picSeq->setChecked(true);
    if (picSeqFwd->isChecked())
        picSeqBack->setChecked(false);
    else
        picSeqBack->setChecked(true);
}
