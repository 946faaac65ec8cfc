// Whether the desktop has a tray, followed for the whole run: a StatusNotifier watcher
// with a host on the session bus, and on X11 the owner of the XEmbed tray selection
// `_NET_SYSTEM_TRAY_S<screen>`. Either may come after Tessul (an autostart at log-in
// often runs before the panel) and may go or restart. Main thread only.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

namespace tessul {

class TrayHosts : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TrayHosts(QObject* parent = nullptr);
    ~TrayHosts() override;
    TrayHosts(const TrayHosts&) = delete;
    TrayHosts& operator=(const TrayHosts&) = delete;

    // A StatusNotifier watcher is on the session bus and a host has registered with it.
    bool statusNotifier() const { return statusNotifier_; }
    // An XEmbed tray owns the tray selection of this X screen.
    bool xembed() const { return xembedOwner_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Either answer changed. Queued after the event that told, so Qt has seen it too.
    void changed();

private slots:
    void checkStatusNotifier();

private:
    void watchX11();
    void checkXEmbed();
    void report();

    bool statusNotifier_ = false;
    xcb_connection_t* x11_ = nullptr;
    std::uint32_t selection_ = 0; // the atom _NET_SYSTEM_TRAY_S<screen>
    std::uint32_t manager_ = 0;   // the atom MANAGER
    std::uint32_t root_ = 0;
    std::uint32_t xembedOwner_ = 0;
    bool started_ = false;
    bool reportQueued_ = false;
};

} // namespace tessul
