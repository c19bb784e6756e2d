/*
 * Each binding is a pair of connections, and the comparison before each write ends the echo: a
 * mark set from the model finds the setting already equal and writes nothing.
 */
#include "app/setting_marks.h"

#include "config/settings_model.h"

#include <QAction>

void BindCheckMark(QAction* item, SettingsModel& settings, SettingKey key)
{
    QObject::connect(&settings, &SettingsModel::changed, item, [item, &settings, key](SettingKey changed) {
        if (changed == key)
            item->setChecked(settings.boolean(key));
    });
    QObject::connect(item, &QAction::toggled, &settings, [&settings, key](bool checked) {
        if (settings.boolean(key) != checked)
            settings.set(key, checked);
    });
}

void BindRadioItem(QAction* item, SettingsModel& settings, SettingKey key, const SettingValue& value)
{
    QObject::connect(&settings, &SettingsModel::changed, item, [item, &settings, key, value](SettingKey changed) {
        if (changed == key && settings.get(key) == value)
            item->setChecked(true);
    });
    // When the group moves from value 1 to 2, the item for 1 reports false and writes nothing;
    // only the item for 2 sets the key.
    QObject::connect(item, &QAction::toggled, &settings, [&settings, key, value](bool checked) {
        if (checked && settings.get(key) != value)
            settings.set(key, value);
    });
}

