// Counts the calls of every global allocation function (operator new and delete in
// all their forms, and the C allocator) while a guard is armed, so that a test can
// prove that the audio thread's code allocates and frees nothing. The replacements
// are definitions: include this header in exactly one file of a test binary, which
// must be built without the sanitizers (they replace the same functions).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> armed{false};
// False while only the arming thread is counted: code under test that runs on one
// thread must not be blamed for what other threads of the process (render workers,
// writers, the sound server's threads) allocate at the same time.
std::atomic<bool> everyThread{true};
thread_local bool armingThread = false;
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

bool counting() {
    return armed.load(std::memory_order_relaxed) &&
           (everyThread.load(std::memory_order_relaxed) || armingThread);
}

void noteAllocation() {
    if (counting()) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

void noteRelease(void* p) {
    if (p != nullptr && counting()) {
        releases.fetch_add(1, std::memory_order_relaxed);
    }
}

void* allocate(std::size_t size) {
    noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    noteAllocation();
    const auto a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

void release(void* p) {
    noteRelease(p);
    std::free(p);
}

} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

// The C allocator too, so that nothing reached from the render path escapes.
void* malloc(std::size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    noteAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) {
    noteRelease(p);
    __libc_free(p);
}
}

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = allocateAligned(size, align)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}

namespace tessul::test {

struct AllocationCounts {
    long allocations;
    long releases;
};

// Runs f with the guard armed and returns what it counted, on every thread.
template <typename F> AllocationCounts whileArmed(F&& f) {
    allocations = 0;
    releases = 0;
    armed = true;
    f();
    armed = false;
    return {allocations.load(), releases.load()};
}

// The same, counting only what the calling thread allocates.
template <typename F> AllocationCounts whileArmedOnThisThread(F&& f) {
    everyThread = false;
    armingThread = true;
    const AllocationCounts counts = whileArmed(f);
    armingThread = false;
    everyThread = true;
    return counts;
}

} // namespace tessul::test
