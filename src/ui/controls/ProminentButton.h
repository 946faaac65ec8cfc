// The one button of a sheet that carries its main action ("Start recording", "Make a
// sound"): a rounded shape filled with the accent colour under white text, dimmed
// while disabled, following light and dark. It never takes the focus and is never the
// default button, so typing in a sheet cannot press it.
#pragma once

#include <QPushButton>

namespace tessul {

class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessul
