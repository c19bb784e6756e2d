#pragma once

#include "config/settings.h"

#include <vector>

// Every setting as a plain value, starting at its default. The alarm times start at 0
// (1899-12-30 00:00) until a load gives them the moment of loading.
class SettingsModel : public SettingsStore {
public:
    SettingsModel();

    // Both throw std::out_of_range for a key that is not declared, and set throws
    // std::invalid_argument for a value of another type than the key's.
    SettingValue get(SettingKey key) const override;
    void set(SettingKey key, const SettingValue& value) override;

private:
    std::vector<SettingValue> m_values;  // in the order of SettingDeclarations()
};
