// The key source of every keyboard under /dev/input: each event* device that has
// letter keys is read (never grabbed), and devices are picked up and dropped as they
// come and go. Works the same under X11 and Wayland; needs read access to the devices
// (the "input" group).
#pragma once

#include "app/platform/KeySource.h"

#include <QObject>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;

namespace tessul {

class EvdevDevice;

class EvdevKeySource final : public KeySource {
public:
    explicit EvdevKeySource(std::string folder = "/dev/input");
    ~EvdevKeySource() override;

    bool available() const override;
    // True when at least one keyboard could be opened.
    bool start(Sink sink) override;
    void stop() override;
    bool running() const override { return running_; }

    std::size_t keyboards() const { return devices_.size(); }

private:
    void open(const std::string& name);
    void readChanges();

    std::string folder_;
    Sink sink_;
    bool running_ = false;
    int inotify_ = -1;
    std::unique_ptr<QSocketNotifier> watch_;
    std::map<std::string, std::unique_ptr<EvdevDevice>> devices_;
    QObject context_; // receives the deferred removal of vanished devices
};

} // namespace tessul
