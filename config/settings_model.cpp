/*
 * Keeps one value per declared setting, in the slot given by SettingIndex; the defaults stored at
 * construction also fix the type each slot accepts.
 */
#include "config/settings_model.h"

#include <stdexcept>

SettingsModel::SettingsModel(QObject* parent)
    : QObject(parent)
{
    for (const SettingDeclaration& declaration : SettingDeclarations())
        m_values.push_back(declaration.defaultValue);
}

SettingValue SettingsModel::get(SettingKey key) const
{
    return m_values[SettingIndex(key)];
}

void SettingsModel::set(SettingKey key, const SettingValue& value)
{
    SettingValue& stored = m_values[SettingIndex(key)];
    // Checked before the assignment, so a refused value changes nothing and emits no signal.
    if (value.index() != stored.index())
        throw std::invalid_argument("setting value of the wrong type");
    stored = value;
    emit changed(key);
}
