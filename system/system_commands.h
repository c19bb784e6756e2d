#pragma once

// The system commands of the menu. Each carries its own confirmation box or prompt.
class SystemCommands {
public:
    virtual ~SystemCommands() = default;

    virtual void ShowAboutBox() = 0;
    virtual void SuspendCommand() = 0;
    virtual void ShutDownCommand() = 0;
    virtual void RunCommand() = 0;
    virtual void VolumeControl() = 0;
    virtual void DateTimeSettings() = 0;
    virtual void EditConfiguration() = 0;
    // User command n, 1 ... 9 ("UserCommand01" ... "UserCommand09").
    virtual void RunUserCommand(int n) = 0;
};
