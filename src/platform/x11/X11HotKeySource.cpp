/*
 * Turns one key chord into a callback through passive X11 key grabs. registerChord translates the
 * chord to a keycode and a modifier mask, grabs it over a connection opened for the purpose, and
 * keeps that connection only if no grab was refused. From then on the socket notifier calls drain,
 * which runs the callback when the key goes down. The grabs, the socket and the held state live in
 * Connection, so dropping it ends the registration.
 */
#include "platform/x11/X11HotKeySource.h"

#include "platform/KeyCodes.h"
#include "platform/x11/X11Display.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <vector>

namespace tessul {

namespace {

constexpr int keycodeOffset = 8;

// Set by trapErrors while a grab is being checked: the server answers BadAccess when
// another client holds the combination.
bool grabFailed = false;

int trapErrors(Display*, XErrorEvent*) {
    grabFailed = true;
    return 0;
}

// The modifier mask that holds the key of `keysym`, or `fallback`.
unsigned maskOf(Display* display, KeySym keysym, unsigned fallback) {
    // A keysym that no key carries gives keycode 0. Unused places in the modifier map are 0 as
    // well, so a search for it could match one of them and return a wrong mask.
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map || keycode == 0) {
        if (map) {
            XFreeModifiermap(map);
        }
        return fallback;
    }
    unsigned mask = fallback;
    // The map is eight rows of max_keypermod keycodes, and the row number is the modifier's bit: a
    // key found in row 4 gives 1 << 4 = 16, which is Mod2Mask.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == keycode) {
                mask = 1u << modifier;
            }
        }
    }
    XFreeModifiermap(map);
    return mask;
}

} // namespace

struct X11HotKeySource::Connection {
    Display* display = nullptr;
    int keycode = 0;
    std::vector<unsigned> grabbed;
    bool held = false;
    std::unique_ptr<QSocketNotifier> notifier;

    ~Connection() {
        // The notifier watches the connection's socket, so it has to go before XCloseDisplay
        // closes that socket.
        notifier.reset();
        if (!display) {
            return;
        }
        for (const unsigned modifiers : grabbed) {
            XUngrabKey(display, keycode, modifiers, DefaultRootWindow(display));
        }
        XCloseDisplay(display);
    }
};

X11HotKeySource::X11HotKeySource(std::string display) : display_(std::move(display)) {}

X11HotKeySource::~X11HotKeySource() = default;

bool X11HotKeySource::registerChord(const HotKeyChord& chord, std::function<void()> onPress) {
    // The old grab goes first: held by another connection, it would make the server refuse the
    // same chord. If a step below fails, no chord is registered.
    connection_.reset();
    const auto key = KeyCodes::toLinux(chord.code);
    if (!key) {
        return false;
    }
    auto connection = std::make_unique<Connection>();
    connection->display = X11Display::open(display_);
    if (!connection->display) {
        return false;
    }
    Display* display = connection->display;
    connection->keycode = *key + keycodeOffset;

    unsigned modifiers = 0;
    if (chord.super) {
        modifiers |= maskOf(display, XK_Super_L, Mod4Mask);
    }
    if (chord.alt) {
        modifiers |= maskOf(display, XK_Alt_L, Mod1Mask);
    }
    if (chord.control) {
        modifiers |= ControlMask;
    }
    if (chord.shift) {
        modifiers |= ShiftMask;
    }
    const unsigned numLock = maskOf(display, XK_Num_Lock, 0);
    // With Control and Shift (4 | 1 = 5) and Num Lock on 16, the masks grabbed are 5, 7, 21 and
    // 23.
    std::vector<unsigned> variants{0, LockMask};
    if (numLock != 0) {
        variants.push_back(numLock);
        variants.push_back(numLock | LockMask);
    }

    const Window root = DefaultRootWindow(display);
    XSync(display, False);
    grabFailed = false;
    const auto previous = XSetErrorHandler(trapErrors);
    for (const unsigned variant : variants) {
        XGrabKey(display, connection->keycode, modifiers | variant, root, False, GrabModeAsync,
                 GrabModeAsync);
        connection->grabbed.push_back(modifiers | variant);
    }
    // XGrabKey only queues a request. A refusal arrives during this round trip, so the previous
    // handler must not be put back before it.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (grabFailed) {
        return false; // the connection's destructor releases the grabs that did succeed
    }
    // Held keys then repeat as presses alone, which the held flag drops.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);

    connection->notifier = X11Display::watch(display, [this] { drain(); });
    onPress_ = std::move(onPress);
    connection_ = std::move(connection);
    // The round trips above may have moved events into Xlib's own queue, where the notifier does
    // not see them.
    drain();
    return true;
}

void X11HotKeySource::drain() {
    Display* display = connection_->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress &&
            static_cast<int>(event.xkey.keycode) == connection_->keycode) {
            if (!connection_->held) {
                connection_->held = true;
                if (onPress_) {
                    onPress_();
                }
            }
        } else if (event.type == KeyRelease &&
                   static_cast<int>(event.xkey.keycode) == connection_->keycode) {
            // Only the keycode counts here, so letting go of the modifiers first still ends the
            // press.
            connection_->held = false;
        }
    }
}

} // namespace tessul
