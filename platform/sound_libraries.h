#pragma once

#include <canberra.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

// The decoder and the sound-server client, loaded on the first sound rather than at
// start: together they pull in some thirty shared objects (codecs, the server's client
// library and its helpers) that a program which never plays a file need not map.
struct SndfileLibrary {
    decltype(&sf_open) open;
    decltype(&sf_close) close;
    decltype(&sf_readf_short) readFrames;
    decltype(&sf_seek) seek;
    decltype(&sf_strerror) error;
};

struct PulseSimpleLibrary {
    decltype(&pa_simple_new) connect;
    decltype(&pa_simple_write) write;
    decltype(&pa_simple_drain) drain;
    decltype(&pa_simple_free) free;
    decltype(&pa_strerror) error;
};

// The event-sound library that plays the desktop's bell, with its back ends.
struct CanberraLibrary {
    decltype(&ca_context_create) create;
    decltype(&ca_context_change_props) changeProps;
    decltype(&ca_context_open) open;
    decltype(&ca_context_play) play;
    decltype(&ca_context_destroy) destroy;
};

// Each loads its library once; throws UserError naming the library when it cannot.
const SndfileLibrary& Sndfile();
const PulseSimpleLibrary& PulseSimple();
const CanberraLibrary& Canberra();
