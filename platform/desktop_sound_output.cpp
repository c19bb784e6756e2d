#include "platform/desktop_sound_output.h"

#include "base/user_error.h"
#include "platform/sound_libraries.h"

#include <QTimer>

DesktopSoundOutput::DesktopSoundOutput(QString programDirectory, std::function<void()> fallbackBeep)
    : m_player(std::move(programDirectory))
    , m_fallbackBeep(std::move(fallbackBeep))
{
}

DesktopSoundOutput::~DesktopSoundOutput()
{
    if (m_context)
        Canberra().destroy(m_context);
}

void DesktopSoundOutput::beep()
{
    if (m_deferring)
        ++m_deferredBeeps;
    else
        ring();
}

void DesktopSoundOutput::deferBeepsUntilEventLoop()
{
    m_deferring = true;
    QTimer::singleShot(0, &m_deferral, [this] {
        m_deferring = false;
        for (; m_deferredBeeps > 0; --m_deferredBeeps)
            ring();
    });
}

void DesktopSoundOutput::ring()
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
    // The library is loaded and the context opened on the first beep and kept; a failed
    // load or open is retried on the next beep, since the sound server may start after the
    // program (login race).
    const CanberraLibrary* canberra = nullptr;
    try {
        canberra = &Canberra();
    } catch (const UserError&) {
        return false;
    }
    if (!m_context) {
        ca_context* context = nullptr;
        if (canberra->create(&context) != CA_SUCCESS)
            return false;
        canberra->changeProps(context, CA_PROP_APPLICATION_NAME, "Nubo", CA_PROP_APPLICATION_ID, "nubo", nullptr);
        if (canberra->open(context) != CA_SUCCESS) {
            canberra->destroy(context);
            return false;
        }
        m_context = context;
    }
    return canberra->play(m_context, 0, CA_PROP_EVENT_ID, "bell-window-system", CA_PROP_EVENT_DESCRIPTION, "Bell",
                          nullptr)
           == CA_SUCCESS;
}
