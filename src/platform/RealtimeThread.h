// Raising an audio thread to real-time priority where the system allows it: at once
// (SCHED_FIFO) when this process has the right, else through the RealtimeKit service
// on the system bus, else not at all, silently: the thread then keeps the priority it
// had.
#pragma once

#include <sys/types.h>

namespace tessul::RealtimeThread {

// Just below the sound server's own thread, which PulseAudio raises to 5: our thread
// should never hold up the mixing it feeds.
inline constexpr int audioPriority = 4;

// Makes `thread` (a kernel thread id of this process) real-time; whether it is now.
bool raise(pid_t thread, int priority = audioPriority);

// The RealtimeKit way alone: asks the service on the system bus, within limitMs, for
// at most its own highest priority, after bounding this process's real-time CPU time
// as it requires.
bool raiseThroughRealtimeKit(pid_t thread, int priority, int limitMs = 500);

} // namespace tessul::RealtimeThread
