/*
 * Identifies the server in two steps: a short PulseAudio conversation that yields the server's
 * name, and a plain connection attempt on the PipeWire socket when no name came back. Both probes
 * release what they open before returning, so nothing outlives the call.
 */
#include "platform/SoundServer.h"

#include <pulse/pulseaudio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace tessul {

namespace {

// The server name the session's PulseAudio server gives; absent when none answers.
std::optional<std::string> pulseServerName(int limitMs) {
    // The loop is private and turned by hand below, so the reply callback runs inside this
    // function and may point at its locals.
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) {
        return std::nullopt;
    }
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Tessul");
    std::optional<std::string> name;
    bool asked = false;
    bool answered = false;
    if (context != nullptr &&
        pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        struct Reply {
            std::optional<std::string>* name;
            bool* answered;
        } reply{&name, &answered};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!answered) {
            const pa_context_state_t state = pa_context_get_state(context);
            // A refused or lost connection ends the wait at once instead of using up the time
            // limit.
            if (!PA_CONTEXT_IS_GOOD(state)) {
                break;
            }
            // The loop passes here many times while the context is ready; the flag sends the
            // question only once.
            if (state == PA_CONTEXT_READY && !asked) {
                asked = true;
                pa_operation* op = pa_context_get_server_info(
                    context,
                    [](pa_context*, const pa_server_info* info, void* userdata) {
                        auto* r = static_cast<Reply*>(userdata);
                        // A failed query comes with a null info. It still counts as an answer, or
                        // the loop would run on to the deadline.
                        if (info != nullptr && info->server_name != nullptr) {
                            *r->name = info->server_name;
                        }
                        *r->answered = true;
                    },
                    &reply);
                if (op == nullptr) {
                    break;
                }
                // This gives up our reference only; the request goes on and its callback still
                // comes.
                pa_operation_unref(op);
            }
            // The time left is worked out anew on each turn, in microseconds: 300 ms into a limit
            // of 1000 ms, the poll may wait 700000.
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0 || pa_mainloop_prepare(loop, static_cast<int>(left)) < 0 ||
                pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
                break;
            }
        }
        // The context works through the loop's API, so it is disconnected and released before the
        // loop is freed.
        pa_context_disconnect(context);
    }
    if (context != nullptr) {
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    // An answer without a name becomes an empty string, which keeps "a server is there" apart from
    // "none answered".
    if (answered && !name) {
        name = std::string();
    }
    return name;
}

// Only connects and closes, sending nothing. A socket file left behind by a dead server refuses
// the connection and so counts as no answer.
bool pipeWireAnswers() {
    std::string path;
    const char* remote = std::getenv("PIPEWIRE_REMOTE");
    const std::string name = remote != nullptr && *remote != '\0' ? remote : "pipewire-0";
    if (name.front() == '/') {
        path = name;
    } else {
        const char* dir = std::getenv("PIPEWIRE_RUNTIME_DIR");
        if (dir == nullptr || *dir == '\0') {
            dir = std::getenv("XDG_RUNTIME_DIR");
        }
        if (dir == nullptr || *dir == '\0') {
            return false;
        }
        path = std::string(dir) + "/" + name;
    }
    sockaddr_un address{};
    // The path needs room for its terminating null: with the 108 bytes Linux gives sun_path, 107
    // characters still fit.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

} // namespace

SoundServer sessionSoundServer(int limitMs) {
    // An empty name is still a value, so it ends here as pulseAudio; only an absent one goes on to
    // the socket.
    if (const auto name = pulseServerName(limitMs)) {
        return name->find("PipeWire") != std::string::npos ? SoundServer::pipeWire
                                                           : SoundServer::pulseAudio;
    }
    return pipeWireAnswers() ? SoundServer::pipeWire : SoundServer::none;
}

} // namespace tessul
