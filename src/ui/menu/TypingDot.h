// The typing indicator of the tray panel: a small dot lit in the accent colour while
// keys are being typed. It follows the model's typing activity by itself, so that its
// frequent changes repaint only the dot.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tessul {

class TypingActivity;

class TypingDot : public QWidget {
    Q_OBJECT
public:
    explicit TypingDot(TypingActivity& activity, QWidget* parent = nullptr);

    // Whether the dot shows typing (its fill may still be fading there).
    bool lit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    TypingActivity& activity_;
    bool lit_ = false;
    double glow_ = 0; // 0 resting ... 1 lit
    QVariantAnimation* fade_;
};

} // namespace tessul
