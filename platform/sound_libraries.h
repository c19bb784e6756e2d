#pragma once

#include <canberra.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/pulseaudio.h>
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

// The sound server's client library, driven through a main loop of the caller's, so that
// every wait on the server can be bounded.
struct PulseLibrary {
    decltype(&pa_mainloop_new) mainloopNew;
    decltype(&pa_mainloop_free) mainloopFree;
    decltype(&pa_mainloop_get_api) mainloopApi;
    decltype(&pa_mainloop_prepare) mainloopPrepare;
    decltype(&pa_mainloop_poll) mainloopPoll;
    decltype(&pa_mainloop_dispatch) mainloopDispatch;
    decltype(&pa_context_new) contextNew;
    decltype(&pa_context_connect) contextConnect;
    decltype(&pa_context_get_state) contextState;
    decltype(&pa_context_errno) contextErrno;
    decltype(&pa_context_disconnect) contextDisconnect;
    decltype(&pa_context_unref) contextUnref;
    decltype(&pa_stream_new) streamNew;
    decltype(&pa_stream_connect_playback) streamConnectPlayback;
    decltype(&pa_stream_get_state) streamState;
    decltype(&pa_stream_writable_size) streamWritableSize;
    decltype(&pa_stream_write) streamWrite;
    decltype(&pa_stream_drain) streamDrain;
    decltype(&pa_stream_update_timing_info) streamUpdateTimingInfo;
    decltype(&pa_stream_get_timing_info) streamTimingInfo;
    decltype(&pa_stream_disconnect) streamDisconnect;
    decltype(&pa_stream_unref) streamUnref;
    decltype(&pa_operation_get_state) operationState;
    decltype(&pa_operation_unref) operationUnref;
    decltype(&pa_strerror) error;
};

// The event-sound library that plays the desktop's bell, with its back ends.
struct CanberraLibrary {
    decltype(&ca_context_create) create;
    decltype(&ca_context_change_props) changeProps;
    decltype(&ca_context_open) open;
    decltype(&ca_context_play_full) playFull;
    decltype(&ca_context_destroy) destroy;
    decltype(&ca_proplist_create) proplistCreate;
    decltype(&ca_proplist_sets) proplistSets;
    decltype(&ca_proplist_destroy) proplistDestroy;
};

// Each loads its library once; throws UserError naming the library when it cannot.
const SndfileLibrary& Sndfile();
const PulseLibrary& Pulse();
const CanberraLibrary& Canberra();
