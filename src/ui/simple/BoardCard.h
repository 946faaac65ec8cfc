// One card of the simple window's board grid: the board's colour, name and detail as
// a pick area, and a round play button. The window keeps one card per board id and
// writes its board and selection in place; the card reports the two presses.
#pragma once

#include "core/Board.h"

#include <QWidget>

#include <string>

namespace tessul {

class ClampedLabel;
class PickArea;
class ElidedLabel;
class PlayButton;
class Swatch;

class BoardCard : public QWidget {
    Q_OBJECT
public:
    explicit BoardCard(QWidget* parent = nullptr);

    // Shows `board`, marked as the current board when `selected`.
    void setBoard(const Board& board, bool selected);
    const std::string& boardID() const { return id_; }
    bool selected() const { return selected_; }

    // The detail line: the board's own for a factory board, else "Made by you".
    static QString detailOf(const Board& board);

    PickArea* pickArea() const { return pick_; }
    PlayButton* playButton() const { return play_; }
    const ElidedLabel* nameLabel() const { return name_; }
    const ClampedLabel* detailLabel() const { return detail_; }

signals:
    void picked();
    void played();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string id_;
    bool selected_ = false;
    PickArea* pick_;
    Swatch* swatch_;
    ElidedLabel* name_;
    ClampedLabel* detail_;
    PlayButton* play_;
};

} // namespace tessul
