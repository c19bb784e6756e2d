#pragma once

#include "config/setting_declarations.h"

#include <QObject>
#include <vector>

// The live value of every declared setting, the one home of each: LoadSettings puts what
// it reads here, SaveSettings writes what is here, and the menu's check marks, the
// window's colours and place and the subsystems are views of it. A new model holds every
// key's declared default (the alarm times 0, 1899-12-30 00:00, until a load).
class SettingsModel : public QObject {
    Q_OBJECT
public:
    explicit SettingsModel(QObject* parent = nullptr);

    // Throws std::out_of_range for a key that is not declared.
    SettingValue get(SettingKey key) const;
    // Stores the value and announces it with `changed`, also when it equals the value
    // before: a load puts every value in place again, and every view of it follows.
    // Throws std::out_of_range for a key that is not declared and std::invalid_argument
    // for a value of another type than the key's.
    void set(SettingKey key, const SettingValue& value);

    // The value of a key of that type (std::bad_variant_access for another).
    bool boolean(SettingKey key) const { return std::get<bool>(m_values[SettingIndex(key)]); }
    int integer(SettingKey key) const { return std::get<int>(m_values[SettingIndex(key)]); }
    QString text(SettingKey key) const { return std::get<QString>(m_values[SettingIndex(key)]); }
    double dateTime(SettingKey key) const { return std::get<double>(m_values[SettingIndex(key)]); }

signals:
    void changed(SettingKey key);

private:
    std::vector<SettingValue> m_values;  // in the order of SettingDeclarations()
};
