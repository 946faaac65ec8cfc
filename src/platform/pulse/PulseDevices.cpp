#include "platform/pulse/PulseDevices.h"

#include <cstring>

namespace tessul {

namespace {

bool isHeadphonePort(const pa_sink_port_info* port) {
    if (port == nullptr) {
        return false;
    }
    if (port->type == PA_DEVICE_PORT_TYPE_HEADPHONES || port->type == PA_DEVICE_PORT_TYPE_HEADSET) {
        return true;
    }
    // Servers before 14.0 give no port type; their ALSA ports say it in the name.
    return port->name != nullptr && (std::strstr(port->name, "headphone") != nullptr ||
                                     std::strstr(port->name, "headset") != nullptr);
}

std::string property(const pa_proplist* props, const char* key) {
    const char* value = props != nullptr ? pa_proplist_gets(props, key) : nullptr;
    return value != nullptr ? value : "";
}

} // namespace

PulseDevices::PulseDevices(std::string appName, int waitMs)
    : appName_(std::move(appName)), loop_(std::make_unique<PulseLoop>("tessul-devices")) {
    PulseLock lock(*loop_);
    connectLocked();
    // The wait also ends when the context is gone or has failed, so a machine without a server
    // need not sit out the whole of waitMs. The result is ignored: without an answer the facts are
    // simply still empty.
    loop_->waitUntil(
        [this] {
            return roundsDone_ > 0 || loop_->context() == nullptr ||
                   !PA_CONTEXT_IS_GOOD(pa_context_get_state(loop_->context()));
        },
        waitMs);
}

PulseDevices::~PulseDevices() {
    {
        PulseLock lock(*loop_);
        loop_->disconnect();
    }
    loop_.reset();
}

std::optional<SinkFacts> PulseDevices::defaultSink() const {
    std::lock_guard guard(mutex_);
    return sink_;
}

std::optional<SourceFacts> PulseDevices::defaultSource() const {
    std::lock_guard guard(mutex_);
    return source_;
}

bool PulseDevices::sync(int limitMs) {
    PulseLock lock(*loop_);
    pa_context* context = loop_->context();
    if (context == nullptr || pa_context_get_state(context) != PA_CONTEXT_READY) {
        return false;
    }
    const std::uint64_t wanted = queryLocked();
    return loop_->waitUntil([this, wanted] { return roundsDone_ >= wanted; }, limitMs);
}

void PulseDevices::connectLocked() {
    outstanding_ = 0;
    again_ = false;
    loop_->keepConnected(appName_, &PulseDevices::onContextState, this);
}

void PulseDevices::onContextState(pa_context* context, void* self) {
    auto* devices = static_cast<PulseDevices*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    devices->answers_.store(state == PA_CONTEXT_READY);
    if (state == PA_CONTEXT_READY) {
        pa_context_set_subscribe_callback(context, &PulseDevices::onEvent, self);
        const auto mask = static_cast<pa_subscription_mask_t>(
            PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER |
            // A recording that begins, ends or moves to another source.
            PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);
        if (pa_operation* op = pa_context_subscribe(context, mask, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
        devices->queryLocked();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        {
            std::lock_guard guard(devices->mutex_);
            devices->sink_.reset();
            devices->source_.reset();
        }
        devices->outstanding_ = 0;
        devices->again_ = false;
    }
}

void PulseDevices::onEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* self) {
    // The kind of change is not looked at; a burst of events during one round leads to a single
    // further round.
    static_cast<PulseDevices*>(self)->queryLocked();
}

std::uint64_t PulseDevices::queryLocked() {
    if (outstanding_ > 0) {
        again_ = true;
        // The running round may have read its values before this request, so only the next one
        // covers it: during round 4 the caller is told 5.
        return roundsStarted_ + 1;
    }
    pa_operation* op = pa_context_get_server_info(loop_->context(), &PulseDevices::onServer, this);
    if (op == nullptr) {
        return roundsStarted_;
    }
    pa_operation_unref(op);
    outstanding_ = 1;
    return ++roundsStarted_;
}

void PulseDevices::onServer(pa_context* context, const pa_server_info* info, void* self) {
    auto* devices = static_cast<PulseDevices*>(self);
    devices->pendingSink_.reset();
    devices->pendingSource_.reset();
    if (info != nullptr) {
        if (info->default_sink_name != nullptr) {
            if (pa_operation* op = pa_context_get_sink_info_by_name(
                    context, info->default_sink_name, &PulseDevices::onSink, self)) {
                pa_operation_unref(op);
                ++devices->outstanding_;
            }
        }
        if (info->default_source_name != nullptr) {
            if (pa_operation* op = pa_context_get_source_info_by_name(
                    context, info->default_source_name, &PulseDevices::onSource, self)) {
                pa_operation_unref(op);
                ++devices->outstanding_;
            }
        }
    }
    // Accounts for the server reply itself, after the lookups were added: with both defaults the
    // count goes 1, 3, 2 here, then 1 and 0 as they end. With no default it reaches 0 at once and
    // empty facts are published.
    devices->answeredLocked();
}

void PulseDevices::onSink(pa_context*, const pa_sink_info* info, int eol, void* self) {
    auto* devices = static_cast<PulseDevices*>(self);
    // The end marker, or a negative value on failure, comes without a usable info. After a failure
    // the pending sink stays empty.
    if (eol != 0) {
        devices->answeredLocked();
        return;
    }
    SinkFacts facts;
    facts.name = info->name != nullptr ? info->name : "";
    facts.bus = property(info->proplist, PA_PROP_DEVICE_BUS);
    facts.formFactor = property(info->proplist, PA_PROP_DEVICE_FORM_FACTOR);
    facts.headphonePort = isHeadphonePort(info->active_port);
    facts.rate = info->sample_spec.rate;
    facts.latencyMicros = info->configured_latency != 0 ? info->configured_latency : info->latency;
    devices->pendingSink_ = std::move(facts);
}

void PulseDevices::onSource(pa_context*, const pa_source_info* info, int eol, void* self) {
    auto* devices = static_cast<PulseDevices*>(self);
    if (eol != 0) {
        devices->answeredLocked();
        return;
    }
    SourceFacts facts;
    facts.name = info->name != nullptr ? info->name : "";
    facts.running = info->state == PA_SOURCE_RUNNING;
    facts.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    devices->pendingSource_ = std::move(facts);
}

void PulseDevices::answeredLocked() {
    if (--outstanding_ > 0) {
        return;
    }
    {
        std::lock_guard guard(mutex_);
        sink_ = pendingSink_;
        source_ = pendingSource_;
    }
    ++roundsDone_;
    loop_->signal();
    if (again_) {
        again_ = false;
        queryLocked();
    }
}

} // namespace tessul
