#include "platform/sound_libraries.h"

#include "base/user_error.h"

#include <dlfcn.h>
#include <optional>

namespace {

class Library {
public:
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

const PulseSimpleLibrary& PulseSimple()
{
    static std::optional<PulseSimpleLibrary> api;
    return loadOnce(api, [] {
        Library library("libpulse-simple.so.0");
        PulseSimpleLibrary result{};
        library.bind(result.connect, "pa_simple_new");
        library.bind(result.write, "pa_simple_write");
        library.bind(result.drain, "pa_simple_drain");
        library.bind(result.free, "pa_simple_free");
        library.bind(result.error, "pa_strerror");  // from libpulse, which libpulse-simple loads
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
        library.bind(result.play, "ca_context_play");
        library.bind(result.destroy, "ca_context_destroy");
        return result;
    });
}
