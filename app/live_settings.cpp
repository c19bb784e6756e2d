#include "app/live_settings.h"

#include <QAction>

namespace {

template <typename T>
T valueAs(const SettingValue& value)
{
    if (const T* held = std::get_if<T>(&value))
        return *held;
    return T{};
}

// Alarm and user-command keys carry their number 1-based.
template <typename Array>
auto& slot(Array& array, const SettingKey& key)
{
    return array.at(static_cast<std::size_t>(key.index - 1));
}

} // namespace

LiveSettings::LiveSettings(Bindings bindings)
    : m_bindings(std::move(bindings))
{
}

SettingValue LiveSettings::get(SettingKey key) const
{
    if (const auto action = m_bindings.checkMarks.find(key.id); action != m_bindings.checkMarks.end())
        return action->second->isChecked();
    if (const auto colour = m_bindings.colours.find(key.id); colour != m_bindings.colours.end())
        return static_cast<int>(colour->second.get());

    switch (key.id) {
    case SettingId::Top: return m_bindings.position().y();
    case SettingId::Left: return m_bindings.position().x();
    case SettingId::Chimer: return m_plain.chimer;
    case SettingId::LastRun: return m_plain.lastRun;
    case SettingId::BatteryLife: return m_plain.batteryLifeMinutes;
    case SettingId::UpdateInterval: return m_plain.updateIntervalSeconds;
    case SettingId::WallpaperDirectory: return m_plain.wallpaperDirectory;
    case SettingId::WallpaperChangeInterval: return m_plain.wallpaperChangeIntervalSeconds;
    case SettingId::PerformanceDisplay: return m_plain.performanceDisplay;
    case SettingId::PerformanceKey: return m_plain.performanceKey;
    case SettingId::PerformanceRefreshInterval: return m_plain.performanceRefreshIntervalSeconds;
    case SettingId::AlarmOn: return slot(m_plain.alarms, key).on;
    case SettingId::AlarmDaily: return slot(m_plain.alarms, key).daily;
    case SettingId::AlarmTime: return slot(m_plain.alarms, key).time;
    case SettingId::AlarmMessage: return slot(m_plain.alarms, key).message;
    case SettingId::UserOption: return slot(m_plain.userOptions, key);
    case SettingId::UserCommand: return slot(m_plain.userCommands, key);
    default: break;
    }
    return {};
}

void LiveSettings::set(SettingKey key, const SettingValue& value)
{
    if (const auto action = m_bindings.checkMarks.find(key.id); action != m_bindings.checkMarks.end()) {
        const bool checked = valueAs<bool>(value);
        action->second->setChecked(checked);
        if (checked && key.id == SettingId::WallpaperRandom && m_bindings.picSeq)
            m_bindings.picSeq->setChecked(false);
        if (checked && key.id == SettingId::WallpaperSequential && m_bindings.picSeqBack)
            m_bindings.picSeqBack->setChecked(false);
        return;
    }
    if (const auto colour = m_bindings.colours.find(key.id); colour != m_bindings.colours.end()) {
        colour->second.set(static_cast<TColor>(valueAs<int>(value)));
        const auto runIfSet = [](const std::function<void()>& hook) { if (hook) hook(); };
        if (key.id == SettingId::ClockBack)
            runIfSet(m_bindings.clockColoursLoaded);
        else if (key.id == SettingId::BattStatBack)
            runIfSet(m_bindings.battStatColoursLoaded);
        else if (key.id == SettingId::Background)
            runIfSet(m_bindings.backgroundLoaded);
        return;
    }

    switch (key.id) {
    case SettingId::Top: m_bindings.move({m_bindings.position().x(), valueAs<int>(value)}); break;
    case SettingId::Left: m_bindings.move({valueAs<int>(value), m_bindings.position().y()}); break;
    case SettingId::Chimer: m_plain.chimer = valueAs<int>(value); break;
    case SettingId::LastRun: m_plain.lastRun = valueAs<QString>(value); break;
    case SettingId::BatteryLife: m_plain.batteryLifeMinutes = valueAs<int>(value); break;
    case SettingId::UpdateInterval: m_plain.updateIntervalSeconds = valueAs<int>(value); break;
    case SettingId::WallpaperDirectory: m_plain.wallpaperDirectory = valueAs<QString>(value); break;
    case SettingId::WallpaperChangeInterval: m_plain.wallpaperChangeIntervalSeconds = valueAs<int>(value); break;
    case SettingId::PerformanceDisplay: m_plain.performanceDisplay = valueAs<int>(value); break;
    case SettingId::PerformanceKey: m_plain.performanceKey = valueAs<QString>(value); break;
    case SettingId::PerformanceRefreshInterval: m_plain.performanceRefreshIntervalSeconds = valueAs<int>(value); break;
    case SettingId::AlarmOn: slot(m_plain.alarms, key).on = valueAs<bool>(value); break;
    case SettingId::AlarmDaily: slot(m_plain.alarms, key).daily = valueAs<bool>(value); break;
    case SettingId::AlarmTime: slot(m_plain.alarms, key).time = valueAs<double>(value); break;
    case SettingId::AlarmMessage: slot(m_plain.alarms, key).message = valueAs<QString>(value); break;
    case SettingId::UserOption: slot(m_plain.userOptions, key) = valueAs<QString>(value); break;
    case SettingId::UserCommand: slot(m_plain.userCommands, key) = valueAs<QString>(value); break;
    default: break;
    }
}

void ShowUserOptions(const PlainSettings& plain, const std::array<QAction*, UserCommandCount>& items,
                     QAction* separator)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString& caption = plain.userOptions[i];
        if (caption == QString::number(i + 1))
            continue;
        items[i]->setText(caption);
        items[i]->setVisible(true);
        separator->setVisible(true);
    }
}

void RestorePictureOrder(QAction* picRandom, QAction* picSeq, QAction* picSeqFwd, QAction* picSeqBack)
{
    if (picRandom->isChecked())
        picSeq->setChecked(false);
    else
        picSeq->setChecked(true);
    if (picSeqFwd->isChecked())
        picSeqBack->setChecked(false);
    else
        picSeqBack->setChecked(true);
}
