// The strip under the tray panel's title that says whether Tessul hears the keys: a
// missing permission (with "Fix…"), a permission granted too late for this process
// (with "Relaunch"), no sound server, or listening, with a tinted banner when a
// silence holds for a reason other than the switch. It shows what the view writes and
// reports its button.
#pragma once

#include "app/Silence.h"
#include "app/TapState.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace tessul {

class ElidedLabel;
class SymbolView;

class StatusStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 30;

    explicit StatusStrip(QWidget* parent = nullptr);

    // Written in place on every change of the tap state, the silence or the server.
    void show(TapState state, std::optional<Silence> silence, bool noSoundServer = false);

    QString text() const;
    const char* symbolName() const { return symbolName_; }
    // The button's text; empty when the strip has none.
    QString buttonText() const;
    // Whether the text sits on the tinted banner.
    bool banner() const { return banner_; }

signals:
    void fixClicked();
    void relaunchClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolView* symbol_;
    ElidedLabel* label_;
    QPushButton* button_;
    const char* symbolName_ = "";
    bool banner_ = false;
    std::optional<TapState> state_;
    std::optional<Silence> silence_;
    bool noSoundServer_ = false;
};

} // namespace tessul
