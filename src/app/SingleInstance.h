// One Tessul per session. The first start owns the name org.tessul.Tessul on the
// session bus or, without a bus, a local socket in $XDG_RUNTIME_DIR; a later start
// hands its request to it (board files to open, or none: show yourself) and ends, so
// that keys never sound twice. Requests are taken from the same user only, and only
// absolute paths, which the owner opens as board files and as nothing else.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace tessul {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The bus name, matching the tray item's id, and the object that takes requests.
    static constexpr const char* busName = "org.tessul.Tessul";
    static constexpr const char* objectPath = "/org/tessul/Tessul";
    static constexpr const char* interfaceName = "org.tessul.Tessul";

    enum class Claim {
        owned,     // this process is the session's instance
        elsewhere, // another process already is
        alone,     // neither a bus nor a private runtime folder to meet in
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Claim claim();
    // Lets go of the name, for a relaunch whose new process must get it.
    void release();

    // Whether another process is this session's instance.
    static bool running();
    // Hands `files` (none: show yourself) to the session's instance; false when there
    // is none to take them.
    static bool handOver(const QStringList& files);

    // Takes a request as if it came from a later start (the bus and socket paths).
    void take(const QStringList& files);

signals:
    // A later start's request, on the next turn of the event loop: absolute paths of
    // board files, or none to show the program.
    void requested(const QStringList& files);

private:
    void accept();
    void read(QLocalSocket& socket);

    std::unique_ptr<QObject> busObject_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace tessul
