// One layer of the stroke being edited: its part, where its recordings come from, a
// small picture of its first recording, its offset, gain and pitch, and its mute,
// solo and polarity flags, with a button that removes it. Every control shows the
// stored layer and writes every layer of the stroke with the same id; nothing here
// plays.
#pragma once

#include "core/Board.h"

#include <QWidget>

#include <functional>
#include <string>

class QToolButton;

namespace tessul {

class AppModel;
class ElidedLabel;
class LayerToggle;
class PopUpMenu;
class SampleCache;
class Stepper;
class Waveform;

class LayerRow : public QWidget {
    Q_OBJECT
public:
    LayerRow(AppModel& model, SampleCache& samples, QWidget* parent = nullptr);

    // In place: the controls take the stored values of `layer`.
    void sync(const LayerSpec& layer);
    const UUID& layerID() const { return layer_.id; }

    // "<name of the first recording>", "Missing recording", then " + N more" for the
    // other recordings.
    static QString sourceText(const LayerSpec& layer, SampleCache& samples);

    PopUpMenu* partMenu() const { return part_; }
    ElidedLabel* source() const { return source_; }
    Waveform* waveform() const { return wave_; }
    Stepper* offsetStepper() const { return offset_; }
    Stepper* gainStepper() const { return gain_; }
    Stepper* pitchStepper() const { return pitch_; }
    LayerToggle* muteToggle() const { return mute_; }
    LayerToggle* soloToggle() const { return solo_; }
    LayerToggle* invertToggle() const { return invert_; }
    QToolButton* deleteButton() const { return delete_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Changes every layer of the edited stroke whose id is this row's.
    void editLayer(const std::function<void(LayerSpec&)>& change);

    AppModel& model_;
    SampleCache& samples_;
    LayerSpec layer_;
    std::string waveSample_; // the id the waveform shows
    bool waveShown_ = false;
    PopUpMenu* part_;
    ElidedLabel* source_;
    Waveform* wave_;
    Stepper* offset_;
    Stepper* gain_;
    Stepper* pitch_;
    LayerToggle* mute_;
    LayerToggle* solo_;
    LayerToggle* invert_;
    QToolButton* delete_;
};

} // namespace tessul
