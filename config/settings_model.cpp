#include "config/settings_model.h"

#include <stdexcept>

namespace {

size_t indexOf(SettingKey key)
{
    const std::vector<SettingDeclaration>& declarations = SettingDeclarations();
    return size_t(&FindSettingDeclaration(key) - declarations.data());
}

}  // namespace

SettingsModel::SettingsModel()
{
    for (const SettingDeclaration& declaration : SettingDeclarations())
        m_values.push_back(declaration.defaultValue);
}

SettingValue SettingsModel::get(SettingKey key) const
{
    return m_values[indexOf(key)];
}

void SettingsModel::set(SettingKey key, const SettingValue& value)
{
    const size_t index = indexOf(key);
    if (value.index() != m_values[index].index())
        throw std::invalid_argument("setting value of the wrong type");
    m_values[index] = value;
}
