#include "platform/pulse/PulseInput.h"

namespace tessul {

PulseInput::PulseInput(std::string appName)
    : appName_(std::move(appName)), loop_(std::make_unique<PulseLoop>("tessul-recorder")) {
    PulseLock lock(*loop_);
    connectLocked();
}

PulseInput::~PulseInput() {
    {
        PulseLock lock(*loop_);
        closeLocked();
        loop_->disconnect();
    }
    loop_.reset();
}

bool PulseInput::readyLocked() const {
    return loop_->context() != nullptr &&
           pa_context_get_state(loop_->context()) == PA_CONTEXT_READY;
}

std::optional<InputFormat> PulseInput::format() {
    PulseLock lock(*loop_);
    if (!readyLocked() || !found_) {
        return std::nullopt;
    }
    return InputFormat{static_cast<double>(spec_.rate), spec_.channels};
}

bool PulseInput::start(Capture capture) {
    PulseLock lock(*loop_);
    closeLocked();
    if (!found_ || !readyLocked()) {
        return false;
    }
    pa_sample_spec spec = spec_;
    spec.format = PA_SAMPLE_FLOAT32NE;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, "Recording");
    stream_ = pa_stream_new_with_proplist(loop_->context(), "Recording", &spec, &map_, props);
    pa_proplist_free(props);
    if (stream_ == nullptr) {
        return false;
    }
    capture_ = std::move(capture);
    pa_stream_set_state_callback(stream_, &PulseInput::onStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseInput::onRead, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(-1);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(fragmentFrames * pa_frame_size(&spec));
    // Not waited for: the frames come as the stream runs, and a stream that fails
    // delivers none.
    if (pa_stream_connect_record(stream_, sourceName_.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) <
        0) {
        closeLocked();
        return false;
    }
    return true;
}

void PulseInput::stop() {
    PulseLock lock(*loop_);
    closeLocked();
}

bool PulseInput::sync(int limitMs) {
    PulseLock lock(*loop_);
    if (!loop_->waitUntil([this] { return readyLocked(); }, limitMs)) {
        return false;
    }
    const std::uint64_t wanted = queryLocked();
    return loop_->waitUntil([this, wanted] { return looksDone_ >= wanted; }, limitMs);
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

void PulseInput::connectLocked() {
    asking_ = false;
    again_ = false;
    found_ = false;
    loop_->keepConnected(appName_, &PulseInput::onContextState, this);
}

void PulseInput::onContextState(pa_context* context, void* self) {
    auto* input = static_cast<PulseInput*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        pa_context_set_subscribe_callback(context, &PulseInput::onEvent, self);
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE |
                                                              PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation* op = pa_context_subscribe(context, mask, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
        input->queryLocked();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // The loop makes a new context later; a stream of this one would outlive it.
        input->closeLocked();
        input->found_ = false;
        input->asking_ = false;
        input->again_ = false;
    }
}

void PulseInput::onEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* self) {
    static_cast<PulseInput*>(self)->queryLocked();
}

std::uint64_t PulseInput::queryLocked() {
    if (asking_) {
        again_ = true;
        return looksStarted_ + 1;
    }
    // The special name resolves to the default source on the server's side, so that
    // one round trip gives its real name, sample spec and channel map.
    pa_operation* op = pa_context_get_source_info_by_name(loop_->context(), "@DEFAULT_SOURCE@",
                                                          &PulseInput::onSource, this);
    if (op == nullptr) {
        return looksStarted_;
    }
    pa_operation_unref(op);
    asking_ = true;
    pendingFound_ = false;
    return ++looksStarted_;
}

void PulseInput::onSource(pa_context*, const pa_source_info* info, int eol, void* self) {
    auto* input = static_cast<PulseInput*>(self);
    if (eol == 0 && info != nullptr) {
        input->pendingName_ = info->name != nullptr ? info->name : "";
        input->pendingSpec_ = info->sample_spec;
        input->pendingMap_ = info->channel_map;
        input->pendingFound_ = !input->pendingName_.empty() && info->sample_spec.rate > 0 &&
                               info->sample_spec.channels > 0 &&
                               pa_channel_map_valid(&info->channel_map) != 0 &&
                               info->channel_map.channels == info->sample_spec.channels;
        return;
    }
    // The end of the answer, or an error (no default source): the last answer holds
    // until this one is whole.
    input->found_ = input->pendingFound_;
    input->sourceName_ = input->pendingName_;
    input->spec_ = input->pendingSpec_;
    input->map_ = input->pendingMap_;
    input->asking_ = false;
    ++input->looksDone_;
    input->loop_->signal();
    if (input->again_) {
        input->again_ = false;
        input->queryLocked();
    }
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

void PulseInput::onStreamState(pa_stream*, void* self) {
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
