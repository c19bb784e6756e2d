/*
 * Builds the form for the two warning levels and the critical action, and runs it as a modal
 * dialog. EditBatteryWarnings() fills the fields from the caller's levels and writes them back
 * only after OK.
 */
#include "battery/battery_warnings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace {

QSpinBox* PercentField(int percent, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    // The range comes before the value because a spin box clamps to its current range, and the
    // default upper end is 99. A percent of -5 becomes 0, which shows as "Off" since that text
    // replaces the minimum.
    field->setRange(0, 100);
    field->setSuffix(QStringLiteral(" %"));
    field->setSpecialValueText(QStringLiteral("Off"));
    field->setValue(percent);
    return field;
}

} // namespace

BatteryWarningsDialog::BatteryWarningsDialog(const BatteryWarningLevels& levels, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Battery Warnings"));
    WarningLevel = PercentField(levels.warningPercent, this);
    CriticalLevel = PercentField(levels.criticalPercent, this);
    CriticalActionChoice = new QComboBox(this);
    // In the order of the setting's values.
    CriticalActionChoice->addItems({QStringLiteral("Nothing but the warning"), QStringLiteral("Suspend"),
                                    QStringLiteral("Hibernate"), QStringLiteral("Power off")});
    // The index is the enum's number, and levels() turns it back the same way: index 3 is
    // PowerOff. Reordering the items alone would change which action is saved.
    CriticalActionChoice->setCurrentIndex(int(levels.action));
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Warning level:"), WarningLevel);
    form->addRow(QStringLiteral("&Critical level:"), CriticalLevel);
    form->addRow(QStringLiteral("&At the critical level:"), CriticalActionChoice);
    form->addRow(Buttons);
    form->setSizeConstraint(QLayout::SetFixedSize);
}

BatteryWarningLevels BatteryWarningsDialog::levels() const
{
    return {WarningLevel->value(), CriticalLevel->value(), CriticalActionOf(CriticalActionChoice->currentIndex())};
}

bool EditBatteryWarnings(BatteryWarningLevels& levels, QWidget* parent)
{
    BatteryWarningsDialog dialog(levels, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    levels = dialog.levels();
    return true;
}
