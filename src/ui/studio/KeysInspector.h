// The Keys choice of the Keys page's inspector: what the key selection covers (title
// and count) and what it plays: its sound, volume, pitch, position and release, the
// board's stabilisers when stabilised keys are among it, and a reset to the board
// default. Every change is one board edit through the model. Its blocks are made once;
// sync() writes them in place and shows or hides the optional ones.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace tessul {

class AppModel;
class ElidedLabel;
class LinkButton;
class Pill;
class PopUpMenu;
class ValueSlider;
class WordSlider;

class KeysInspector : public QWidget {
    Q_OBJECT
public:
    explicit KeysInspector(AppModel& model, QWidget* parent = nullptr);

    ElidedLabel* title() const { return title_; }
    ElidedLabel* count() const { return count_; }
    PopUpMenu* soundPicker() const { return soundPicker_; }
    // The sound id of each picker entry; "" for the "Mixed" entry.
    const std::vector<std::string>& soundValues() const { return soundValues_; }
    LinkButton* editSound() const { return editSound_; }
    ValueSlider* volume() const { return volume_; }
    ValueSlider* pitch() const { return pitch_; }
    Pill* position() const { return position_; }
    WordSlider* pan() const { return pan_; }
    Pill* release() const { return release_; }
    ElidedLabel* releaseHint() const { return releaseHint_; }
    QWidget* stabilisers() const { return stabilisers_; }
    Pill* tuning() const { return tuning_; }
    ValueSlider* rattle() const { return rattle_; }
    LinkButton* reset() const { return reset_; }

private:
    QWidget* makeSoundBlock();
    QWidget* makePositionBlock();
    QWidget* makeReleaseBlock();
    QWidget* makeStabiliserBlock();
    void sync();

    AppModel& model_;
    ElidedLabel* title_ = nullptr;
    ElidedLabel* count_ = nullptr;
    PopUpMenu* soundPicker_ = nullptr;
    std::vector<std::string> soundValues_;
    LinkButton* editSound_ = nullptr;
    std::string soleSound_; // the one selected sound, for "Edit sound…"
    ValueSlider* volume_ = nullptr;
    ValueSlider* pitch_ = nullptr;
    Pill* position_ = nullptr;
    WordSlider* pan_ = nullptr;
    Pill* release_ = nullptr;
    ElidedLabel* releaseHint_ = nullptr;
    QWidget* stabilisers_ = nullptr;
    Pill* tuning_ = nullptr;
    ValueSlider* rattle_ = nullptr;
    LinkButton* reset_ = nullptr;
};

} // namespace tessul
