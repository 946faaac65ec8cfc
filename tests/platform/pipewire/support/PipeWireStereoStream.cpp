/*
 * Sets up a PipeWire client on its own loop thread and connects one stream whose callbacks get the
 * owner's pointer. Once the loop runs, the connection and the stream are made and destroyed under
 * its lock. A failed connection leaves the stream null and connected() false, and the destructor
 * copes with either outcome.
 */
#include "PipeWireStereoStream.h"

#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <cstdint>

namespace tessul::test {

PipeWireStereoStream::PipeWireStereoStream(const char* loop, const char* name, pw_properties* props,
                                           pw_direction direction, void* data,
                                           void (*process)(void* data), StateChanged stateChanged) {
    pw_init(nullptr, nullptr);
    // The listener keeps a pointer to this table, so it is a member that lives as long as the
    // stream.
    events_.version = PW_VERSION_STREAM_EVENTS;
    events_.state_changed = stateChanged;
    events_.process = process;
    loop_ = pw_thread_loop_new(loop, nullptr);
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_),
                              pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    pw_thread_loop_start(loop_);
    pw_thread_loop_lock(loop_);
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ == nullptr) {
        // pw_stream_new takes the properties over; without a stream they must be freed here.
        pw_properties_free(props);
    } else {
        stream_ = pw_stream_new(core_, name, props);
        // Listening starts before the connect, so the first state changes are seen too.
        pw_stream_add_listener(stream_, &listener_, &events_, data);
        // The format is built inside this buffer, which must last until the connect has read it.
        std::uint8_t storage[512];
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, storage, sizeof(storage));
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_F32;
        info.rate = 48000;
        info.channels = 2;
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
        const spa_pod* params[] = {
            spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
        // Mapped buffers give the process callback plain memory pointers, and RT_PROCESS runs it
        // on the realtime data thread, not on the loop thread.
        const auto flags = static_cast<pw_stream_flags>(
            PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        connected_ = pw_stream_connect(stream_, direction, PW_ID_ANY, flags, params, 1) == 0;
    }
    pw_thread_loop_unlock(loop_);
}

PipeWireStereoStream::~PipeWireStereoStream() {
    pw_thread_loop_lock(loop_);
    if (stream_ != nullptr) {
        // Unhooked first, so that destroying the stream sends the owner no last state change.
        spa_hook_remove(&listener_);
        pw_stream_destroy(stream_);
    }
    if (core_ != nullptr) {
        pw_core_disconnect(core_);
    }
    // Stopping joins the loop thread, which may need the lock to finish, so the lock is released
    // first.
    pw_thread_loop_unlock(loop_);
    pw_thread_loop_stop(loop_);
    pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
}

} // namespace tessul::test
