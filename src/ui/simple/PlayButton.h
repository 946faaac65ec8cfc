// The round play button of a board card: the play symbol on a filled circle, in the
// accent colour with a white symbol on the current board's card. It takes no focus.
#pragma once

#include <QAbstractButton>

namespace tessul {

class PlayButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 34;

    explicit PlayButton(QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return selected_; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
};

} // namespace tessul
