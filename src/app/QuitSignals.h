// Ends the program through its event loop on SIGTERM (what a session manager sends at
// log-out), SIGINT and SIGHUP, as a quit from the menu would: what quitting saves (the
// settings, the board files still queued) reaches the disk, and the status is 0. The
// handlers only write to a pipe; the event loop reads it. One at a time; main thread.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tessul {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    // Gives the signals back their default actions.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the handlers are in place.
    bool installed() const { return notifier_ != nullptr; }

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tessul
