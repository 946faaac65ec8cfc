// A desktop tray of our own for tests: the StatusNotifierWatcher that Qt looks for on
// the session bus, and a host that reads every item registered with it (its id, title,
// status, icon pixmaps and tooltip, again whenever the item says they changed) and
// can activate it as a click on the tray would. It runs on its own thread and bus
// connection, so that the application's blocking calls to it are answered while the
// test's main thread waits in them.
#pragma once

#include "support/QtApp.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessul::test {

// One status notifier item as the host last read it.
struct TrayItem {
    QString service; // the item's bus name
    QString path;    // its object
    QString id;
    QString title;
    QString status;
    QString iconName;
    std::vector<QImage> icons; // the item's IconPixmap, one image per size
    QString toolTipTitle;
    QString toolTipText;
    QString menu;  // the object path of its com.canonical.dbusmenu
    int reads = 0; // how often its properties were read
};

// One entry of an item's menu as a host reads it: its id, label and check state
// (-1 when it has none).
struct TrayMenuEntry {
    int id = 0;
    QString label;
    int toggleState = -1;
};

namespace detail {

// Reads an array of (width, height, bytes) structures and leaves the argument's cursor just behind
// it. store() relies on that cursor movement for the tooltip, where the images themselves are not
// wanted.
inline std::vector<QImage> readPixmaps(const QDBusArgument& argument) {
    std::vector<QImage> images;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        // A 22 by 22 icon must bring exactly 1936 bytes, or the pixel loop would read past the
        // data. Widening to qsizetype first keeps the product from overflowing int, as 32768 *
        // 32768 * 4 would. The structure is already closed here, so skipping a bad entry continues
        // with the next one.
        if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 4) {
            continue;
        }
        // ARGB32 in network byte order.
        QImage image(width, height, QImage::Format_ARGB32);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, p += 4) {
                // The bytes come as alpha, red, green, blue, so 80 FF 00 00 is half-transparent
                // red. Picking them one by one gives the same colour on little-endian and
                // big-endian machines.
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        }
        images.push_back(image);
    }
    argument.endArray();
    return images;
}

inline constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
inline constexpr const char* menuInterface = "com.canonical.dbusmenu";

// A dbusmenu layout (ia{sv}av): the entries under it, depth first, separators left out.
inline void readLayout(const QDBusArgument& argument, std::vector<TrayMenuEntry>& entries,
                       bool root) {
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    if (!root && properties.value(QStringLiteral("type")).toString() != "separator") {
        entries.push_back({id, properties.value(QStringLiteral("label")).toString(),
                           properties.value(QStringLiteral("toggle-state"), -1).toInt()});
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries, false);
    }
    argument.endArray();
    argument.endStructure();
}

// The watcher object, living on the host's thread.
class StatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    // The mutex and the items belong to the StatusNotifierHost and are held by reference, so the
    // host has to delete this object before they go. The service watcher starts with no names;
    // each registration adds its own.
    StatusNotifierWatcher(QDBusConnection bus, QMutex& mutex, std::vector<TrayItem>& items)
        : bus_(bus), mutex_(mutex), items_(items),
          owners_(
              new QDBusServiceWatcher({}, bus, QDBusServiceWatcher::WatchForUnregistration, this)) {
        // An application that exits or crashes need not say goodbye: the bus reports that its name
        // lost its owner, and its items are dropped.
        connect(owners_, &QDBusServiceWatcher::serviceUnregistered, this,
                &StatusNotifierWatcher::dropItem);
    }

    QStringList registeredItems() const {
        const QMutexLocker lock(&mutex_);
        QStringList out;
        for (const TrayItem& item : items_) {
            out << item.service + item.path;
        }
        return out;
    }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // Looks up the object path registered for the service, or falls back to the usual one if the
    // service is unknown. The lock covers only the lookup, and the call is sent without waiting
    // for a reply.
    void activate(const QString& service, int x, int y) {
        QString path = QStringLiteral("/StatusNotifierItem");
        {
            const QMutexLocker lock(&mutex_);
            for (const TrayItem& item : items_) {
                if (item.service == service) {
                    path = item.path;
                }
            }
        }
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, itemInterface,
                                                           QStringLiteral("Activate"));
        call << x << y;
        bus_.asyncCall(call);
    }

    // Reads the item's menu as a host does before it shows it; `done` gets the entries,
    // none when the item has no menu there.
    void readMenu(const QString& service, const QString& path,
                  std::function<void(std::optional<std::vector<TrayMenuEntry>>)> done) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, menuInterface,
                                                           QStringLiteral("GetLayout"));
        call << 0 << -1 << QStringList();
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [done](QDBusPendingCallWatcher* watched) {
                    watched->deleteLater();
                    const QDBusMessage reply = watched->reply();
                    if (reply.type() != QDBusMessage::ReplyMessage ||
                        reply.arguments().size() < 2) {
                        done(std::nullopt);
                        return;
                    }
                    std::vector<TrayMenuEntry> entries;
                    readLayout(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
                    done(entries);
                });
    }

    // A click on the menu entry `id`.
    void clickMenu(const QString& service, const QString& path, int id) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, menuInterface, QStringLiteral("Event"));
        call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        bus_.asyncCall(call);
    }

public slots:
    // Items register with their bus name, or with their object path on the sender.
    void RegisterStatusNotifierItem(const QString& serviceOrPath) {
        QString service = serviceOrPath;
        QString path = QStringLiteral("/StatusNotifierItem");
        if (serviceOrPath.startsWith(QLatin1Char('/'))) {
            service = message().service();
            path = serviceOrPath;
        }
        {
            const QMutexLocker lock(&mutex_);
            for (const TrayItem& item : items_) {
                if (item.service == service && item.path == path) {
                    return;
                }
            }
            items_.push_back(TrayItem{service, path, {}, {}, {}, {}, {}, {}, {}, {}, 0});
        }
        owners_->addWatchedService(service);
        for (const char* change : {"NewIcon", "NewToolTip", "NewTitle", "NewStatus"}) {
            bus_.connect(service, path, itemInterface, QString::fromLatin1(change), this,
                         SLOT(readItems()));
        }
        readItem(service, path);
        emit StatusNotifierItemRegistered(service + path);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private slots:
    void readItems() {
        // The names are copied under the lock and the requests sent after it, so the mutex is not
        // held during bus traffic.
        std::vector<std::pair<QString, QString>> all;
        {
            const QMutexLocker lock(&mutex_);
            for (const TrayItem& item : items_) {
                all.emplace_back(item.service, item.path);
            }
        }
        for (const auto& [service, path] : all) {
            readItem(service, path);
        }
    }

    void dropItem(const QString& service) {
        owners_->removeWatchedService(service);
        const QMutexLocker lock(&mutex_);
        // One bus name can own several items, and all of them go with it.
        std::erase_if(items_, [&](const TrayItem& item) { return item.service == service; });
        emit StatusNotifierItemUnregistered(service);
    }

private:
    // Asks for all properties without blocking; the reply comes back through this thread's event
    // loop and goes to store(). The lambda copies service and path because it runs after this
    // method has returned.
    void readItem(const QString& service, const QString& path) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("GetAll"));
        get << QString::fromLatin1(itemInterface);
        auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this, service, path](QDBusPendingCallWatcher* call) {
                    // The call watcher is still emitting its signal here, so it is deleted later,
                    // from the event loop.
                    call->deleteLater();
                    const QDBusMessage reply = call->reply();
                    // An error or empty reply leaves the item as last read, and its read count
                    // unchanged.
                    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                        return;
                    }
                    QVariantMap properties;
                    reply.arguments().at(0).value<QDBusArgument>() >> properties;
                    store(service, path, properties);
                });
    }

    void store(const QString& service, const QString& path, const QVariantMap& properties) {
        TrayItem read{service, path, {}, {}, {}, {}, {}, {}, {}, {}, 0};
        read.id = properties.value(QStringLiteral("Id")).toString();
        read.title = properties.value(QStringLiteral("Title")).toString();
        read.status = properties.value(QStringLiteral("Status")).toString();
        read.iconName = properties.value(QStringLiteral("IconName")).toString();
        read.menu = properties.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        const QVariant pixmaps = properties.value(QStringLiteral("IconPixmap"));
        if (pixmaps.canConvert<QDBusArgument>()) {
            read.icons = readPixmaps(pixmaps.value<QDBusArgument>());
        }
        const QVariant tip = properties.value(QStringLiteral("ToolTip"));
        if (tip.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = tip.value<QDBusArgument>();
            QString iconName;
            argument.beginStructure();
            argument >> iconName;
            readPixmaps(argument);
            argument >> read.toolTipTitle >> read.toolTipText;
            argument.endStructure();
        }
        const QMutexLocker lock(&mutex_);
        for (TrayItem& item : items_) {
            if (item.service == service && item.path == path) {
                read.reads = item.reads + 1;
                item = read;
            }
        }
    }

    QDBusConnection bus_;
    QMutex& mutex_;
    std::vector<TrayItem>& items_;
    QDBusServiceWatcher* owners_;
};

} // namespace detail

class StatusNotifierHost {
public:
    StatusNotifierHost() = default;
    StatusNotifierHost(const StatusNotifierHost&) = delete;
    StatusNotifierHost& operator=(const StatusNotifierHost&) = delete;
    ~StatusNotifierHost() { stop(); }

    // Connects to the bus at `address` and takes the watcher's name there; false when
    // that fails.
    bool start(const QString& address) {
        items_.clear();
        thread_ = std::make_unique<QThread>();
        anchor_ = std::make_unique<QObject>();
        anchor_->moveToThread(thread_.get());
        thread_->start();
        bool ok = false;
        QSemaphore ready;
        QMetaObject::invokeMethod(
            anchor_.get(),
            [&] {
                QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName());
                watcher_ = new detail::StatusNotifierWatcher(bus, mutex_, items_);
                ok = bus.isConnected() &&
                     bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher_,
                                        QDBusConnection::ExportAllContents) &&
                     bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
                     bus.registerService(QStringLiteral("org.kde.StatusNotifierHost-tessul"));
                ready.release();
            },
            Qt::QueuedConnection);
        ready.acquire();
        return ok;
    }

    void stop() {
        // Makes a second stop(), or one without a start(), do nothing, so the destructor can
        // follow an explicit stop().
        if (!thread_) {
            return;
        }
        QSemaphore done;
        QMetaObject::invokeMethod(
            anchor_.get(),
            [&] {
                // The watcher is deleted on the thread it lives on, while its event loop still
                // runs and before the connection closes.
                delete watcher_;
                watcher_ = nullptr;
                QDBusConnection::disconnectFromBus(connectionName());
                done.release();
            },
            Qt::QueuedConnection);
        done.acquire();
        thread_->quit();
        thread_->wait();
        // With the thread finished, nothing can still be running on the anchor, so it can be
        // destroyed from here.
        anchor_.reset();
        thread_.reset();
    }

    // The items registered now, as last read.
    std::vector<TrayItem> items() const {
        const QMutexLocker lock(&mutex_);
        return items_;
    }

    // A click on the item, at (x, y) on the screen.
    void activate(const QString& service, int x, int y) {
        // Returns before the click is sent. The arguments are captured by value because the lambda
        // runs later, on the host's thread.
        QMetaObject::invokeMethod(
            watcher_, [this, service, x, y] { watcher_->activate(service, x, y); },
            Qt::QueuedConnection);
    }

    // The menu of `item` as a host reads it (within 5 s); none when it has none.
    std::optional<std::vector<TrayMenuEntry>> menu(const TrayItem& item) {
        std::optional<std::vector<TrayMenuEntry>> read;
        std::atomic<bool> answered = false;
        QMetaObject::invokeMethod(
            watcher_,
            [&, service = item.service, path = item.menu] {
                watcher_->readMenu(service, path, [&](auto entries) {
                    read = std::move(entries);
                    answered = true;
                });
            },
            Qt::QueuedConnection);
        pumpUntil([&] { return answered.load(); }, std::chrono::milliseconds(5000));
        return answered ? read : std::nullopt;
    }

    // A click on the entry `id` of the menu of `item`.
    void clickMenu(const TrayItem& item, int id) {
        QMetaObject::invokeMethod(
            watcher_,
            [this, service = item.service, path = item.menu, id] {
                watcher_->clickMenu(service, path, id);
            },
            Qt::QueuedConnection);
    }

private:
    // Qt keeps connections by name within the process, and asking for an existing name returns
    // that same connection. Two hosts running at once would share it, so tests should run one at a
    // time.
    static QString connectionName() { return QStringLiteral("tessul-test-tray-host"); }

    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> anchor_; // lives on the host's thread: work is queued to it
    detail::StatusNotifierWatcher* watcher_ = nullptr;
    // Guards items_, which the host's thread writes and the test's thread copies; mutable so that
    // items() can lock it while const.
    mutable QMutex mutex_;
    std::vector<TrayItem> items_;
};

} // namespace tessul::test
