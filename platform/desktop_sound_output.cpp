#include "platform/desktop_sound_output.h"

#include <canberra.h>

DesktopSoundOutput::DesktopSoundOutput(QString programDirectory, std::function<void()> fallbackBeep)
    : m_player(std::move(programDirectory))
    , m_fallbackBeep(std::move(fallbackBeep))
{
}

DesktopSoundOutput::~DesktopSoundOutput()
{
    if (m_context)
        ca_context_destroy(m_context);
}

void DesktopSoundOutput::beep()
{
    if (!playBell() && m_fallbackBeep)
        m_fallbackBeep();
}

void DesktopSoundOutput::playWaveFile(const QString& fileName, int count)
{
    m_player.playWaveFile(fileName, count);
}

void DesktopSoundOutput::playWaveRanges(const QString& fileName, const std::vector<WaveRange>& ranges)
{
    m_player.playWaveRanges(fileName, ranges);
}

bool DesktopSoundOutput::playBell()
{
    // The context is opened on the first beep and kept; a failed open is retried on the
    // next beep, since the sound server may start after the program (login race).
    if (!m_context) {
        ca_context* context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS)
            return false;
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Nubo",
                                CA_PROP_APPLICATION_ID, "nubo", nullptr);
        if (ca_context_open(context) != CA_SUCCESS) {
            ca_context_destroy(context);
            return false;
        }
        m_context = context;
    }
    return ca_context_play(m_context, 0, CA_PROP_EVENT_ID, "bell-window-system",
                           CA_PROP_EVENT_DESCRIPTION, "Bell", nullptr)
           == CA_SUCCESS;
}
