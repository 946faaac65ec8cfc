// A titled panel: an optional headline at the top left and a small text at the top
// right, over its content, on a rounded background with a hairline border.
#pragma once

#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;

namespace tessul {

class ElidedLabel;

class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(std::optional<QString> title = std::nullopt,
                  std::optional<QString> trailing = std::nullopt, QWidget* parent = nullptr);

    // Absent texts leave their place out; with neither, the card has no header row.
    void setTitle(std::optional<QString> title);
    void setTrailing(std::optional<QString> trailing);
    bool hasHeader() const;

    // The content goes here, under the header row.
    QBoxLayout* contentLayout() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeHeader();

    QWidget* header_;
    ElidedLabel* title_;
    ElidedLabel* trailing_;
    QBoxLayout* content_;
};

} // namespace tessul
