/*
 * Records from the server's default source in two steps: format() connects if needed and stores
 * the source's name, sample spec and channel map, then start() opens a record stream from those
 * stored values, so it fails until a format() has succeeded. Audio arrives on the loop's thread,
 * where onRead() passes it to the capture callback. format(), start() and stop() hold the loop's
 * lock, which a wait releases while it sleeps, so the callbacks can touch the same fields without
 * another lock.
 */
#include "platform/pulse/PulseInput.h"

#include <algorithm>
#include <chrono>

namespace tessul {

namespace {

// The milliseconds left of a wait that began at `start`.
int remaining(std::chrono::steady_clock::time_point start) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    // Never 0, because a limit of 0 tells connectedLocked() not to connect at all. With 500 ms
    // spent this gives 1500; with 2300 spent, -300 becomes 1.
    return std::max(1, PulseInput::limitMs - static_cast<int>(spent));
}

} // namespace

PulseInput::PulseInput(std::string appName)
    : appName_(std::move(appName)), loop_(std::make_unique<PulseLoop>("tessul-recorder")) {}

PulseInput::~PulseInput() {
    // The lock is released at the end of this body, before loop_ is destroyed, whose destructor
    // takes it again.
    PulseLock lock(*loop_);
    closeLocked();
    loop_->disconnect();
}

std::optional<InputFormat> PulseInput::format() {
    const auto start = std::chrono::steady_clock::now();
    PulseLock lock(*loop_);
    // Cleared first, so that after a failed query start() refuses instead of recording from an
    // earlier source.
    found_ = false;
    if (!connectedLocked(remaining(start))) {
        return std::nullopt;
    }
    // The special name resolves to the default source on the server's side, so that
    // one round trip gives its real name, sample spec and channel map.
    pa_operation* op = pa_context_get_source_info_by_name(loop_->context(), "@DEFAULT_SOURCE@",
                                                          &PulseInput::onSource, this);
    // The operation can also finish without a usable source, so its end alone is not enough:
    // onSource() must have set found_ during the wait.
    if (!finishLocked(op, remaining(start)) || !found_) {
        found_ = false;
        return std::nullopt;
    }
    return InputFormat{static_cast<double>(spec_.rate), spec_.channels};
}

bool PulseInput::start(Capture capture) {
    PulseLock lock(*loop_);
    closeLocked();
    // The limit 0 only checks the connection. A new one could lead to a server where the stored
    // source does not exist, so a context lost since format() makes this fail.
    if (!found_ || !connectedLocked(0)) {
        return false;
    }
    pa_sample_spec spec = spec_;
    // Only the sample format changes: the channel count must still match map_, and native-endian
    // floats let onRead() cast the data directly.
    spec.format = PA_SAMPLE_FLOAT32NE;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, "Recording");
    stream_ = pa_stream_new_with_proplist(loop_->context(), "Recording", &spec, &map_, props);
    pa_proplist_free(props);
    if (stream_ == nullptr) {
        return false;
    }
    // Set before connecting, since fragments can arrive as soon as the wait below releases the
    // lock.
    capture_ = std::move(capture);
    pa_stream_set_state_callback(stream_, &PulseInput::onStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseInput::onRead, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(-1);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    // In bytes: a stereo float frame has 8, so 2048 frames ask for 16384. The fields set to -1
    // leave the choice to the server.
    attr.fragsize = static_cast<std::uint32_t>(fragmentFrames * pa_frame_size(&spec));
    if (pa_stream_connect_record(stream_, sourceName_.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) <
        0) {
        closeLocked();
        return false;
    }
    const bool settled = loop_->waitUntil(
        [this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; }, limitMs);
    // A refused stream also leaves the creating state, so the wait can succeed without a stream
    // that is ready.
    if (!settled || pa_stream_get_state(stream_) != PA_STREAM_READY) {
        closeLocked();
        return false;
    }
    return true;
}

void PulseInput::stop() {
    PulseLock lock(*loop_);
    closeLocked();
}

std::uint32_t PulseInput::grantedFragmentFrames() {
    PulseLock lock(*loop_);
    if (stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY) {
        return 0;
    }
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream_);
    const std::size_t frame = pa_frame_size(pa_stream_get_sample_spec(stream_));
    return attr != nullptr && frame > 0 ? static_cast<std::uint32_t>(attr->fragsize / frame) : 0;
}

bool PulseInput::connectedLocked(int limit) {
    pa_context* context = loop_->context();
    if (context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY) {
        return true;
    }
    if (limit == 0) {
        return false;
    }
    // A stream of the old context would outlive it.
    closeLocked();
    return loop_->connect(appName_, nullptr, nullptr, limit);
}

bool PulseInput::finishLocked(pa_operation* op, int limit) {
    if (op == nullptr) {
        return false;
    }
    // onSource() does not signal the loop; this callback is what wakes the wait when the operation
    // ends.
    pa_operation_set_state_callback(op, &PulseInput::onOperation, this);
    const bool done = loop_->waitUntil(
        [op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, limit);
    pa_operation_set_state_callback(op, nullptr, nullptr);
    if (!done) {
        pa_operation_cancel(op);
    }
    pa_operation_unref(op);
    return done;
}

void PulseInput::closeLocked() {
    if (stream_ != nullptr) {
        // Once the callbacks are cleared under the loop's lock, none runs again.
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    // Also done without a stream, so whatever the callback holds is released after a failed
    // start() too.
    capture_ = nullptr;
}

void PulseInput::onSource(pa_context*, const pa_source_info* info, int eol, void* self) {
    auto* input = static_cast<PulseInput*>(self);
    // The server sends the source first and then a call with eol set and no info; a negative eol
    // reports an error. The info lasts only for this call, hence the copies below.
    if (eol != 0 || info == nullptr) {
        return;
    }
    input->sourceName_ = info->name != nullptr ? info->name : "";
    input->spec_ = info->sample_spec;
    input->map_ = info->channel_map;
    // A spec and map that disagree, such as 2 channels against 1, could not open a stream, so they
    // count as no source found.
    input->found_ = !input->sourceName_.empty() && info->sample_spec.rate > 0 &&
                    info->sample_spec.channels > 0 &&
                    pa_channel_map_valid(&info->channel_map) != 0 &&
                    info->channel_map.channels == info->sample_spec.channels;
}

void PulseInput::onStreamState(pa_stream*, void* self) {
    static_cast<PulseInput*>(self)->loop_->signal();
}

void PulseInput::onOperation(pa_operation*, void* self) {
    static_cast<PulseInput*>(self)->loop_->signal();
}

// Drains everything that is readable, not just one fragment. The capture callback runs here on the
// loop's thread with the lock held, so it must not call start() or stop(), which take that lock.
void PulseInput::onRead(pa_stream* stream, std::size_t, void* self) {
    auto* input = static_cast<PulseInput*>(self);
    const std::size_t frame = pa_frame_size(pa_stream_get_sample_spec(stream));
    const std::uint32_t channels = pa_stream_get_sample_spec(stream)->channels;
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Zero bytes means an empty buffer, which must not be dropped; a hole has a null pointer
        // but a byte count above zero.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) {
            return;
        }
        // A hole (data null) carries no frames, but must be dropped like data.
        if (data != nullptr && input->capture_) {
            input->capture_(static_cast<const float*>(data), bytes / frame, channels);
        }
        pa_stream_drop(stream);
    }
}

} // namespace tessul
