#include "system/desktop_tools.h"

// Stand-alone tools first, then the control centres of GNOME, KDE Plasma, MATE and LXQt.
const std::vector<ProgramCall>& VolumeControlTools()
{
    static const std::vector<ProgramCall> tools = {
        {"pavucontrol", {}},
        {"pavucontrol-qt", {}},
        {"gnome-control-center", {"sound"}},
        {"systemsettings", {"kcm_pulseaudio"}},
        {"mate-volume-control", {}},
    };
    return tools;
}

const std::vector<ProgramCall>& DateTimeSettingsTools()
{
    static const std::vector<ProgramCall> tools = {
        {"gnome-control-center", {"datetime"}},
        {"systemsettings", {"kcm_clock"}},
        {"kcmshell5", {"clock"}},
        {"lxqt-admin-time", {}},
        {"time-admin", {}},
    };
    return tools;
}
