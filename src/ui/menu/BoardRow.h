// One board in the tray panel's list: its colour, its name and, when it is the current
// board, a second line (the board's description, or "Yours" for the user's own) and a
// check mark on a tinted background. The whole row is one button; a click reports
// `picked`, and the panel makes the board current.
#pragma once

#include <QAbstractButton>

#include <string>

namespace tessul {

struct Board;

class BoardRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int selectedHeight = 40;
    static constexpr int plainHeight = 28;

    explicit BoardRow(QWidget* parent = nullptr);

    // Shows `board`, written in place.
    void show(const Board& board, bool selected);

    const std::string& boardID() const { return id_; }
    bool selected() const { return selected_; }
    // The line under the name; empty when the row has none.
    QString secondLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const std::string& boardID);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string id_;
    QString name_;
    QString detail_;
    QColor color_;
    bool builtIn_ = false;
    bool selected_ = false;
};

} // namespace tessul
