// The Sounds page's choice of stroke: the "Press" and "Release" segments on one
// rounded strip, with the switch that gives the sound a release stroke or takes it
// away beside "Release". It reports clicks; the page writes the state back in place.
#pragma once

#include <QWidget>

namespace tessul {

class MiniSwitch;
class PillButton;

class StrokeSelector : public QWidget {
    Q_OBJECT
public:
    explicit StrokeSelector(QWidget* parent = nullptr);

    // `release`: the release stroke is being edited; `hasRelease`: the sound has one.
    void sync(bool release, bool hasRelease);

    PillButton* pressPill() const { return press_; }
    PillButton* releasePill() const { return release_; }
    MiniSwitch* releaseSwitch() const { return switch_; }

signals:
    void pressPicked();
    void releasePicked();
    // The user turned the release on or off.
    void releaseSwitched(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PillButton* press_;
    PillButton* release_;
    MiniSwitch* switch_;
};

} // namespace tessul
