/* Lock-free ring and latency counters. The producer copies a record into its slot
 * before it publishes the advanced head with release ordering; the consumer loads
 * head with acquire ordering, copies the slot out, then publishes tail the same way.
 * On x86-64 these are plain loads and stores. */
#include "rt/TessulRT.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

/* With 8-byte pointers the fields end at byte 44, and 4 bytes of padding keep the size a multiple
   of 8. A field added or widened beyond that stops the build here. */
_Static_assert(sizeof(tessul_event) == 48, "tessul_event is a 48-byte record");

struct tessul_ring {
    uint32_t mask;
    /* Both counters run freely and wrap at 2^32; only the slot index is masked. head - tail is
       therefore the fill count even across the wrap: head 1 and tail 0xFFFFFFFE give 3. */
    _Atomic uint32_t head;
    _Atomic uint32_t tail;
    tessul_event* slots;
};

tessul_ring* tessul_ring_create(uint32_t capacity) {
    /* The doubling below works in 32 bits: above 2^31 it would overflow to 0. */
    if (capacity > (UINT32_C(1) << 31)) {
        return NULL;
    }
    /* A capacity of 5 goes 2, 4, 8, which makes the mask 7; 0 and 1 both give 2 slots. */
    uint32_t slots = 2;
    while (slots < capacity) {
        slots <<= 1;
    }
    tessul_ring* ring = calloc(1, sizeof(tessul_ring));
    if (ring == NULL) {
        return NULL;
    }
    ring->slots = calloc(slots, sizeof(tessul_event));
    if (ring->slots == NULL) {
        free(ring);
        return NULL;
    }
    ring->mask = slots - 1;
    atomic_init(&ring->head, 0);
    atomic_init(&ring->tail, 0);
    return ring;
}

/* Neither side may still be using the ring. Null is accepted and does nothing. */
void tessul_ring_destroy(tessul_ring* ring) {
    if (ring == NULL) {
        return;
    }
    free(ring->slots);
    free(ring);
}

bool tessul_ring_push(tessul_ring* ring, const tessul_event* event) {
    uint32_t head = atomic_load_explicit(&ring->head, memory_order_relaxed);
    /* Acquire pairs with the release store in tessul_ring_pop: once the advanced tail is seen, the
       consumer has finished copying that slot and it may be overwritten. The producer's own head
       needs no ordering. */
    uint32_t tail = atomic_load_explicit(&ring->tail, memory_order_acquire);
    /* With 8 slots, a difference of 8 exceeds the mask 7 and means full, so no slot has to stay
       empty to tell full from empty. */
    if (head - tail > ring->mask) {
        return false;
    }
    memcpy(&ring->slots[head & ring->mask], event, sizeof(tessul_event));
    atomic_store_explicit(&ring->head, head + 1, memory_order_release);
    return true;
}

bool tessul_ring_pop(tessul_ring* ring, tessul_event* out) {
    uint32_t tail = atomic_load_explicit(&ring->tail, memory_order_relaxed);
    uint32_t head = atomic_load_explicit(&ring->head, memory_order_acquire);
    if (tail == head) {
        return false;
    }
    memcpy(out, &ring->slots[tail & ring->mask], sizeof(tessul_event));
    atomic_store_explicit(&ring->tail, tail + 1, memory_order_release);
    return true;
}

void tessul_ring_test_set_counters(tessul_ring* ring, uint32_t start) {
    atomic_store_explicit(&ring->head, start, memory_order_relaxed);
    atomic_store_explicit(&ring->tail, start, memory_order_relaxed);
}

/* Relaxed order is enough because no other data is published through these counters. They are not
   a snapshot together: a reader can see a new last value before the new count. */
static _Atomic uint32_t latency_last;
static _Atomic uint32_t latency_max;
static _Atomic uint32_t latency_count;

void tessul_latency_record(uint32_t microseconds) {
    atomic_store_explicit(&latency_last, microseconds, memory_order_relaxed);
    uint32_t seen = atomic_load_explicit(&latency_max, memory_order_relaxed);
    /* A failed exchange reloads `seen`, so the test runs again against the current maximum. The
       weak form may also fail for no reason, which the loop absorbs. */
    while (microseconds > seen &&
           !atomic_compare_exchange_weak_explicit(&latency_max, &seen, microseconds,
                                                  memory_order_relaxed, memory_order_relaxed)) {
    }
    atomic_fetch_add_explicit(&latency_count, 1, memory_order_relaxed);
}

uint32_t tessul_latency_last(void) {
    return atomic_load_explicit(&latency_last, memory_order_relaxed);
}

uint32_t tessul_latency_max(void) {
    return atomic_load_explicit(&latency_max, memory_order_relaxed);
}

uint32_t tessul_latency_count(void) {
    return atomic_load_explicit(&latency_count, memory_order_relaxed);
}

void tessul_latency_reset(void) {
    atomic_store_explicit(&latency_last, 0, memory_order_relaxed);
    atomic_store_explicit(&latency_max, 0, memory_order_relaxed);
    atomic_store_explicit(&latency_count, 0, memory_order_relaxed);
}
