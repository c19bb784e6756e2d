#pragma once

// `SaveSettings` for a part of the program that saves of its own accord: the clock tick
// saves whenever an alarm becomes due. An error of the save (UserError "Unable to write
// to ...") escapes to the caller.
class SettingsSaver {
public:
    virtual ~SettingsSaver() = default;
    virtual void SaveSettings() = 0;
};
