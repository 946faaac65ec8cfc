// The window the tray panel drops down in: a frameless popup next to the tray icon
// (or at the pointer when the tray does not say where its icon is), which closes when
// the user clicks elsewhere. Wayland lets no client place its windows, so there it is
// a small tool window that the compositor places.
#pragma once

#include <QRect>
#include <QWidget>

namespace tessul {

class AppModel;
class MenuPanel;
class Windows;

class PanelWindow : public QWidget {
    Q_OBJECT
public:
    PanelWindow(AppModel& model, Windows& windows, QWidget* parent = nullptr);

    // Shows the panel by the icon at `icon` (empty: unknown), or hides it when shown.
    void toggle(const QRect& icon);
    void showAt(const QRect& icon);

    MenuPanel& panel() const { return *panel_; }

    // Where a panel of `size` goes for an icon at `icon` on a screen whose free area is
    // `screen`: under the icon when the icon is in the upper half, else above it,
    // centred on it and kept inside the screen. An empty `icon` stands for `pointer`.
    static QPoint placement(const QSize& size, const QRect& icon, const QPoint& pointer,
                            const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuPanel* panel_;
    bool placedByCompositor_;
};

} // namespace tessul
