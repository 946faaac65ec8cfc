/*
 * Tracks two independent kinds of tray host and emits one queued changed() when either answer
 * moves. The constructor subscribes to the session bus and to X11 events, takes a first reading of
 * both, and only then lets report() speak. After that, bus signals lead to checkStatusNotifier()
 * and X events, seen through the native event filter, lead to checkXEmbed(). Both checks ask for
 * the present state instead of trusting the event, and call report() only on a difference.
 */
#include "ui/app/TrayHosts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace tessul {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int askTimeoutMs = 1000;

// Asks the server for the number of `name` and waits for the reply. The 0 in the request creates a
// missing atom, so a tray that starts later gets the same number. A failed request gives 0.
std::uint32_t atom(xcb_connection_t* x11, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x11, xcb_intern_atom(x11, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    const std::uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

// Adds the structure events of `window` to those this client already hears from it.
void hearStructure(xcb_connection_t* x11, std::uint32_t window) {
    std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x11, xcb_get_window_attributes(x11, window), nullptr);
    // Setting the event mask replaces this client's whole mask on the window. Qt shares the
    // connection, so without merging the present mask its own events from the root window would
    // stop.
    if (attributes) {
        mask |= attributes->your_event_mask;
        std::free(attributes);
    }
    xcb_change_window_attributes(x11, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x11);
}

} // namespace

TrayHosts::TrayHosts(QObject* parent) : QObject(parent) {
    // Qt's tray icon reaches a StatusNotifier host from its desktop platforms only.
    const QString platform = QGuiApplication::platformName();
    const bool desktop =
        platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a desktop platform or a session bus statusNotifier_ stays false, while X11 is still
    // tried below.
    if (desktop && bus.isConnected()) {
        auto* watcher = new QDBusServiceWatcher(watcherService, bus,
                                                QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &TrayHosts::checkStatusNotifier);
        // A watcher may come up before its host registers with it.
        for (const char* signal :
             {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            bus.connect(watcherService, watcherPath, watcherService, QString::fromLatin1(signal),
                        this, SLOT(checkStatusNotifier()));
        }
        checkStatusNotifier();
    }
    watchX11();
    started_ = true; // what holds at start is read, not reported
}

TrayHosts::~TrayHosts() {
    // x11_ is non-null only when watchX11() got as far as installing the filter.
    if (x11_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void TrayHosts::checkStatusNotifier() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bool found = false;
    // With no owner of the name there is nobody to ask, and the answer is no.
    if (bus.interface()->isServiceRegistered(watcherService)) {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        ask << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
        // Blocks the main thread for at most askTimeoutMs. A timeout or an error comes back as
        // another message type and counts as no host.
        const QDBusMessage answer = bus.call(ask, QDBus::Block, askTimeoutMs);
        // Properties.Get wraps its result in a variant, so the bool is unwrapped in two steps:
        // QDBusVariant, then QVariant.
        found = answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
                answer.arguments().at(0).value<QDBusVariant>().variant().toBool();
    }
    if (found != statusNotifier_) {
        statusNotifier_ = found;
        report();
    }
}

void TrayHosts::watchX11() {
    auto* native =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // On Wayland, for example, there is no X11 interface; xembed() then stays false and no filter
    // is installed.
    if (!native || !native->connection()) {
        return;
    }
    x11_ = native->connection();
    int screen = 0;
    int display = 0;
    char* host = nullptr;
    // Zero means that DISPLAY did not parse, and screen 0 is taken. With ":0.1" the screen is 1,
    // so the loop below steps once and the selection is _NET_SYSTEM_TRAY_S1.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
        screen = 0;
    }
    std::free(host);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(x11_));
    for (int i = 0; i < screen && roots.rem > 0; ++i) {
        xcb_screen_next(&roots);
    }
    if (roots.rem <= 0) {
        // Null again, since the destructor takes a set pointer to mean an installed filter.
        x11_ = nullptr;
        return;
    }
    root_ = roots.data->root;
    selection_ = atom(x11_, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
    manager_ = atom(x11_, "MANAGER");
    // A new tray announces itself to the root window's structure listeners.
    hearStructure(x11_, root_);
    QCoreApplication::instance()->installNativeEventFilter(this);
    checkXEmbed();
}

// Reads the selection's owner anew; 0 means no tray. An unchanged owner ends here, so repeated
// announcements report nothing. When one tray directly replaces another the owner differs, and
// that is reported although xembed() stays true.
void TrayHosts::checkXEmbed() {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(x11_, xcb_get_selection_owner(x11_, selection_), nullptr);
    const std::uint32_t owner = reply ? reply->owner : 0;
    std::free(reply);
    if (owner == xembedOwner_) {
        return;
    }
    xembedOwner_ = owner;
    if (owner != 0) {
        hearStructure(x11_, owner); // its destruction is the tray's end
    }
    report();
}

bool TrayHosts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as a tray's announcement is: 161 & 0x7f
    // gives 33, XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // The second data word of a MANAGER message names the selection taken, so managers of
        // other selections or screens are passed over.
        if (client->type == manager_ && client->data.data32[1] == selection_) {
            // Queued, so the round trip to the server happens outside the filter and after Qt has
            // handled the event.
            QMetaObject::invokeMethod(this, &TrayHosts::checkXEmbed, Qt::QueuedConnection);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (xembedOwner_ != 0 && destroyed->window == xembedOwner_) {
            QMetaObject::invokeMethod(this, &TrayHosts::checkXEmbed, Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
    return false; // Qt handles every event as well
}

// Merges changes into one signal: while a report is queued, further calls add none, and the
// receiver reads the latest answers.
void TrayHosts::report() {
    if (!started_ || reportQueued_) {
        return;
    }
    reportQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a change found while a slot runs can queue another
            // report.
            reportQueued_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

} // namespace tessul
