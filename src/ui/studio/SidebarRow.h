// One row of the Studio's sidebar: a colour square, a name on one line and, for a
// sound, how many keys play it; the current board or the sound being edited is drawn
// on an accent background. The whole row takes clicks; it never takes focus.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>
#include <string>

namespace tessul {

class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarRow(std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return id_; }

    // All in place.
    void setItem(const QString& name, const QColor& color, std::optional<QString> trailing = {});
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    const std::optional<QString>& trailing() const { return trailing_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string id_;
    QColor color_;
    std::optional<QString> trailing_;
    bool highlighted_ = false;
};

} // namespace tessul
