// The typing indicator: whether a key went down in the last quarter second and the
// code of the last key-down. Kept apart from the model so that its frequent changes
// redraw only the views that show it. Main thread only.
#pragma once

#include <QObject>

#include <cstdint>
#include <optional>

namespace tessul {

using OptionalKeyCode = std::optional<std::int64_t>;

class TypingActivity final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool typing READ typing NOTIFY typingChanged)
    Q_PROPERTY(tessul::OptionalKeyCode lastCode READ lastCode NOTIFY lastCodeChanged)
public:
    using QObject::QObject;

    bool typing() const { return typing_; }
    OptionalKeyCode lastCode() const { return lastCode_; }

    // Every assignment notifies, also of an unchanged value.
    void setTyping(bool typing);
    void setLastCode(OptionalKeyCode code);

signals:
    void typingChanged();
    void lastCodeChanged();

private:
    bool typing_ = false;
    OptionalKeyCode lastCode_;
};

} // namespace tessul
