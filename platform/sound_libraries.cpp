/*
 * Opens three sound libraries at run time and hands out tables of their function pointers.
 * Sndfile, Pulse and Canberra each keep one static table and go through loadOnce, which runs the
 * loader only while that table is empty. The loader opens the library by name and binds field
 * after field; a failure at either step throws UserError, so callers get a complete table or an
 * exception.
 */
#include "platform/sound_libraries.h"

#include "base/user_error.h"

#include <dlfcn.h>
#include <optional>

namespace {

// Has no destructor that closes the handle: a loader's Library goes out of scope on return, and
// the pointers it bound must stay valid after that.
class Library {
public:
    // RTLD_NOW resolves the library's undefined functions here, so an incomplete install fails in
    // this constructor and not in the middle of a sound; RTLD_LOCAL keeps its symbols from serving
    // libraries loaded later.
    explicit Library(const char* soname)
        : m_soname(soname)
        , m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle)
            throw UserError(QStringLiteral("Cannot load the sound library %1: %2")
                                .arg(QLatin1String(soname), QString::fromLocal8Bit(dlerror())));
    }

    template <typename Function>
    void bind(Function& function, const char* name)
    {
        // The type comes from the field and the symbol from the string, and the cast lets any pair
        // through: a name bound to the wrong field still compiles.
        function = reinterpret_cast<Function>(dlsym(m_handle, name));
        if (!function)
            throw UserError(QStringLiteral("The sound library %1 lacks %2")
                                .arg(QLatin1String(m_soname), QLatin1String(name)));
    }

private:
    const char* m_soname;
    void* m_handle;  // kept loaded for the life of the program
};

// A failed load is retried at the next sound, since the user may install the library.
template <typename Api, typename Load>
const Api& loadOnce(std::optional<Api>& api, Load load)
{
    // When load throws, the assignment never happens and api stays empty: a missing sf_seek leaves
    // no table with only three fields set.
    if (!api)
        api = load();
    return *api;
}

} // namespace

const SndfileLibrary& Sndfile()
{
    static std::optional<SndfileLibrary> api;
    return loadOnce(api, [] {
        Library library("libsndfile.so.1");
        SndfileLibrary result{};
        library.bind(result.open, "sf_open");
        library.bind(result.close, "sf_close");
        library.bind(result.readFrames, "sf_readf_short");
        library.bind(result.seek, "sf_seek");
        library.bind(result.error, "sf_strerror");
        return result;
    });
}

const PulseLibrary& Pulse()
{
    static std::optional<PulseLibrary> api;
    return loadOnce(api, [] {
        Library library("libpulse.so.0");
        PulseLibrary result{};
        library.bind(result.mainloopNew, "pa_mainloop_new");
        library.bind(result.mainloopFree, "pa_mainloop_free");
        library.bind(result.mainloopApi, "pa_mainloop_get_api");
        // Prepare, poll and dispatch are the three steps of one loop turn; prepare takes the
        // timeout that limits how long poll waits.
        library.bind(result.mainloopPrepare, "pa_mainloop_prepare");
        library.bind(result.mainloopPoll, "pa_mainloop_poll");
        library.bind(result.mainloopDispatch, "pa_mainloop_dispatch");
        library.bind(result.contextNew, "pa_context_new");
        library.bind(result.contextConnect, "pa_context_connect");
        library.bind(result.contextState, "pa_context_get_state");
        library.bind(result.contextErrno, "pa_context_errno");
        library.bind(result.contextDisconnect, "pa_context_disconnect");
        library.bind(result.contextUnref, "pa_context_unref");
        library.bind(result.streamNew, "pa_stream_new");
        library.bind(result.streamConnectPlayback, "pa_stream_connect_playback");
        library.bind(result.streamState, "pa_stream_get_state");
        library.bind(result.streamWritableSize, "pa_stream_writable_size");
        library.bind(result.streamWrite, "pa_stream_write");
        // Draining goes on in the background: the call returns an operation, whose progress
        // operationState tells and which operationUnref gives back.
        library.bind(result.streamDrain, "pa_stream_drain");
        library.bind(result.streamUpdateTimingInfo, "pa_stream_update_timing_info");
        library.bind(result.streamTimingInfo, "pa_stream_get_timing_info");
        library.bind(result.streamDisconnect, "pa_stream_disconnect");
        library.bind(result.streamUnref, "pa_stream_unref");
        library.bind(result.operationState, "pa_operation_get_state");
        library.bind(result.operationUnref, "pa_operation_unref");
        library.bind(result.error, "pa_strerror");
        return result;
    });
}

const CanberraLibrary& Canberra()
{
    static std::optional<CanberraLibrary> api;
    return loadOnce(api, [] {
        Library library("libcanberra.so.0");
        CanberraLibrary result{};
        library.bind(result.create, "ca_context_create");
        library.bind(result.changeProps, "ca_context_change_props");
        library.bind(result.open, "ca_context_open");
        library.bind(result.playFull, "ca_context_play_full");
        library.bind(result.destroy, "ca_context_destroy");
        library.bind(result.proplistCreate, "ca_proplist_create");
        library.bind(result.proplistSets, "ca_proplist_sets");
        library.bind(result.proplistDestroy, "ca_proplist_destroy");
        return result;
    });
}
