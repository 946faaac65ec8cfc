/*
 * Translates between Linux key codes and the program's virtual key codes. One list of pairs is the
 * source for three lookup tables, built together on first use and constant afterwards. Linux to
 * virtual is an array lookup; the reverse is a map search, where a virtual code shared by two
 * Linux keys leads back to just one of them.
 */
#include "platform/KeyCodes.h"

#include <linux/input-event-codes.h>

#include <array>

namespace tessul::KeyCodes {

namespace {

// A Linux code should appear once, as a repeat would overwrite the array but not the map. A
// virtual code may repeat: 105, 107 and 113 each belong to two keys.
struct Entry {
    int linuxCode;
    std::int64_t virt;
};

// Ordered by Linux code.
constexpr Entry entries[] = {
    {KEY_ESC, 53},        {KEY_1, 18},
    {KEY_2, 19},          {KEY_3, 20},
    {KEY_4, 21},          {KEY_5, 23},
    {KEY_6, 22},          {KEY_7, 26},
    {KEY_8, 28},          {KEY_9, 25},
    {KEY_0, 29},          {KEY_MINUS, 27},
    {KEY_EQUAL, 24},      {KEY_BACKSPACE, 51},
    {KEY_TAB, 48},        {KEY_Q, 12},
    {KEY_W, 13},          {KEY_E, 14},
    {KEY_R, 15},          {KEY_T, 17},
    {KEY_Y, 16},          {KEY_U, 32},
    {KEY_I, 34},          {KEY_O, 31},
    {KEY_P, 35},          {KEY_LEFTBRACE, 33},
    {KEY_RIGHTBRACE, 30}, {KEY_ENTER, 36},
    {KEY_LEFTCTRL, 59},   {KEY_A, 0},
    {KEY_S, 1},           {KEY_D, 2},
    {KEY_F, 3},           {KEY_G, 5},
    {KEY_H, 4},           {KEY_J, 38},
    {KEY_K, 40},          {KEY_L, 37},
    {KEY_SEMICOLON, 41},  {KEY_APOSTROPHE, 39},
    {KEY_GRAVE, 50},      {KEY_LEFTSHIFT, 56},
    {KEY_BACKSLASH, 42},  {KEY_Z, 6},
    {KEY_X, 7},           {KEY_C, 8},
    {KEY_V, 9},           {KEY_B, 11},
    {KEY_N, 45},          {KEY_M, 46},
    {KEY_COMMA, 43},      {KEY_DOT, 47},
    {KEY_SLASH, 44},      {KEY_RIGHTSHIFT, 60},
    {KEY_KPASTERISK, 67}, {KEY_LEFTALT, 58},
    {KEY_SPACE, 49},      {KEY_CAPSLOCK, 57},
    {KEY_F1, 122},        {KEY_F2, 120},
    {KEY_F3, 99},         {KEY_F4, 118},
    {KEY_F5, 96},         {KEY_F6, 97},
    {KEY_F7, 98},         {KEY_F8, 100},
    {KEY_F9, 101},        {KEY_F10, 109},
    {KEY_NUMLOCK, 71},    {KEY_SCROLLLOCK, 107},
    {KEY_KP7, 89},        {KEY_KP8, 91},
    {KEY_KP9, 92},        {KEY_KPMINUS, 78},
    {KEY_KP4, 86},        {KEY_KP5, 87},
    {KEY_KP6, 88},        {KEY_KPPLUS, 69},
    {KEY_KP1, 83},        {KEY_KP2, 84},
    {KEY_KP3, 85},        {KEY_KP0, 82},
    {KEY_KPDOT, 65},      {KEY_102ND, 10},
    {KEY_F11, 103},       {KEY_F12, 111},
    {KEY_KPENTER, 76},    {KEY_RIGHTCTRL, 62},
    {KEY_KPSLASH, 75},    {KEY_SYSRQ, 105},
    {KEY_RIGHTALT, 61},   {KEY_HOME, 115},
    {KEY_UP, 126},        {KEY_PAGEUP, 116},
    {KEY_LEFT, 123},      {KEY_RIGHT, 124},
    {KEY_END, 119},       {KEY_DOWN, 125},
    {KEY_PAGEDOWN, 121},  {KEY_INSERT, 114},
    {KEY_DELETE, 117},    {KEY_KPEQUAL, 81},
    {KEY_PAUSE, 113},     {KEY_LEFTMETA, 55},
    {KEY_RIGHTMETA, 54},  {KEY_F13, 105},
    {KEY_F14, 107},       {KEY_F15, 113},
    {KEY_FN, 63},
};

// Cannot be 0, which is the virtual code of KEY_A.
constexpr int noKey = -1;

struct Tables {
    std::array<std::int16_t, KEY_CNT> toVirtual{};
    std::map<int, std::int64_t> byLinux;
    std::map<std::int64_t, int> byVirtual;
};

// The static local is initialised once, even when several threads call at the same time.
const Tables& tables() {
    static const Tables t = [] {
        Tables out;
        // The array starts as zeros, which would read as KEY_A for each unlisted key.
        out.toVirtual.fill(noKey);
        for (const auto& e : entries) {
            out.toVirtual[static_cast<std::size_t>(e.linuxCode)] =
                static_cast<std::int16_t>(e.virt);
            out.byLinux.emplace(e.linuxCode, e.virt);
        }
        // The dedicated F13–F15 keys are the primary ones; the PC keys in their place
        // come second.
        for (const int code : {KEY_F13, KEY_F14, KEY_F15}) {
            // at throws when a code is absent, so these three keys must stay in the list.
            out.byVirtual.emplace(out.byLinux.at(code), code);
        }
        // emplace leaves an existing key alone, so the codes entered above keep their owner: 105
        // leads to KEY_F13, and the later attempt with KEY_SYSRQ changes nothing. In the other
        // direction both keys still give 105.
        for (const auto& e : entries) {
            out.byVirtual.emplace(e.virt, e.linuxCode);
        }
        return out;
    }();
    return t;
}

} // namespace

std::optional<std::int64_t> fromLinux(int linuxCode) {
    // The array has KEY_CNT slots, so this check must come before the index; codes from outside
    // the range simply have no translation.
    if (linuxCode < 0 || linuxCode >= KEY_CNT) {
        return std::nullopt;
    }
    const auto v = tables().toVirtual[static_cast<std::size_t>(linuxCode)];
    if (v == noKey) {
        return std::nullopt;
    }
    return v;
}

std::optional<int> toLinux(std::int64_t virtualCode) {
    const auto& byVirtual = tables().byVirtual;
    if (const auto it = byVirtual.find(virtualCode); it != byVirtual.end()) {
        return it->second;
    }
    return std::nullopt;
}

// Iterates in ascending Linux code order. The reference stays valid until the program ends.
const std::map<int, std::int64_t>& table() {
    return tables().byLinux;
}

} // namespace tessul::KeyCodes
