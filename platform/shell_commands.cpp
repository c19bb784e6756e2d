/*
 * Empty bodies for the SystemCommands overrides: a call returns at once, and RunUserCommand
 * ignores its number.
 */
#include "platform/shell_commands.h"

void ShellCommands::ShowAboutBox() {}
void ShellCommands::SuspendCommand() {}
void ShellCommands::ShutDownCommand() {}
void ShellCommands::RunCommand() {}
void ShellCommands::VolumeControl() {}
void ShellCommands::DateTimeSettings() {}
void ShellCommands::EditConfiguration() {}
void ShellCommands::RunUserCommand(int) {}
