#pragma once

#include "platform/system_commands.h"

// The system commands through the desktop and systemd-logind. Not built yet: each
// command does nothing.
class ShellCommands final : public SystemCommands {
public:
    void ShowAboutBox() override;
    void SuspendCommand() override;
    void ShutDownCommand() override;
    void RunCommand() override;
    void VolumeControl() override;
    void DateTimeSettings() override;
    void EditConfiguration() override;
    void RunUserCommand(int n) override;
};
