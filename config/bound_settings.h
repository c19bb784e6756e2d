#pragma once

#include "config/plain_settings.h"
#include "config/settings.h"

#include <utility>
#include <vector>

// The store that LoadSettings and SaveSettings work on in the running program: every
// declared key reads and writes its one live value, a field of plain() or a place the
// window gave a binding for (a check mark, a colour, the window position). So a menu
// command that changes an option changes exactly what the next save writes.
class BoundSettings final : public SettingsStore {
public:
    using HeldElsewhere = std::vector<std::pair<SettingKey, SettingBinding>>;

    // heldElsewhere binds every declared key that has no PlainField. Throws
    // std::logic_error naming a key that would have no live value or two.
    explicit BoundSettings(HeldElsewhere heldElsewhere);

    BoundSettings(const BoundSettings&) = delete;
    BoundSettings& operator=(const BoundSettings&) = delete;

    // Both throw std::out_of_range for a key that is not declared, and set throws
    // std::bad_variant_access for a value of another type than the key's.
    SettingValue get(SettingKey key) const override;
    void set(SettingKey key, const SettingValue& value) override;

    PlainSettings& plain() { return m_plain; }
    const PlainSettings& plain() const { return m_plain; }

private:
    const SettingBinding& binding(SettingKey key) const;

    PlainSettings m_plain;
    std::vector<SettingBinding> m_bindings;  // in the order of SettingDeclarations()
};
