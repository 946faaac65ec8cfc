/* Real-time helpers shared by the main thread and the audio thread: a lock-free
 * single-producer single-consumer ring of voice-start records, and the process-wide
 * key-to-sound latency counters. Nothing here allocates except tessul_ring_create. */
#ifndef TESSUL_RT_H
#define TESSUL_RT_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One voice start, copied by value through the ring. */
typedef struct tessul_event {
    const float* data;   /* first frame of a mono sample owned by a voice bank */
    uint32_t length;     /* frames of the sample */
    float gainLeft;      /* linear channel gains after panning */
    float gainRight;
    float rate;          /* playback rate; 1 = the sample's own pitch */
    uint64_t eventNanos; /* host time of the key event; 0 = no key event */
    float itdFrames;     /* far-ear delay in frames */
    float farLowpass;    /* far-ear one-pole coefficient */
    int32_t farEar;      /* 0 none, 1 left ear far, 2 right ear far */
} tessul_event;

typedef struct tessul_ring tessul_ring;

/* Slot count = the smallest power of two >= capacity, at least 2. Null when memory
 * cannot be had or when the capacity is above 2^31 (the slot count would not fit). */
tessul_ring* tessul_ring_create(uint32_t capacity);
void tessul_ring_destroy(tessul_ring* ring);

/* Producer side only. False when full; nothing is written then. */
bool tessul_ring_push(tessul_ring* ring, const tessul_event* event);
/* Consumer side only. False when empty; the output is left untouched then. */
bool tessul_ring_pop(tessul_ring* ring, tessul_event* out);

/* Latency counters in microseconds (last, max) and recorded voices (count).
 * Written by the audio thread only; read and reset from the main thread. */
void tessul_latency_record(uint32_t microseconds);
uint32_t tessul_latency_last(void);
uint32_t tessul_latency_max(void);
uint32_t tessul_latency_count(void);
void tessul_latency_reset(void);

/* Tests only: start both counters of an empty ring at `start`, so that the
 * 2^32 wrap can be reached quickly. */
void tessul_ring_test_set_counters(tessul_ring* ring, uint32_t start);

#ifdef __cplusplus
}
#endif

#endif
