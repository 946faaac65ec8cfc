// The main window's content for everyday use: every board as a card to pick and to
// hear on the left, and on the right ("Make it yours") the current board's two tone
// sliders, its switch feel, the placement and the volume. It keeps no state of its
// own: every control shows a member of the model, written in place when the model
// changes, and every user action goes to a model operation.
#pragma once

#include "core/PartsVocabulary.h"
#include "ui/controls/Options.h"

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tessul {

class AppModel;
class BoardCard;
class ElidedLabel;
class ErrorNote;
class Pill;
class Slider;
class StatusStrip;
class Switch;
class Windows;
class WordSlider;

class SimpleWindow : public QWidget {
    Q_OBJECT
public:
    // `windows` opens the Studio and the settings window.
    SimpleWindow(AppModel& model, Windows& windows, QWidget* parent = nullptr);

    // Where no tray shows the panel, the window stands in for it: it carries the
    // panel's status strip under the title, its sounds switch beside the title and
    // "Quit" in the footer. Off by default.
    void setStandalone(bool standalone);
    bool standalone() const { return standalone_; }

    // The Feel pill's choices: none ("Original") and the three switch types offered.
    static const Options<std::optional<SwitchType>>& feelChoices();
    // The line under the Feel pill; empty for a feel that is not offered.
    static QString feelHint(const std::optional<SwitchType>& feel);

    // The parts, for tests and the self-test.
    BoardCard* card(const std::string& boardID) const;
    // The cards in grid order.
    std::vector<BoardCard*> cards() const;
    WordSlider* deeperSlider() const { return deeper_; }
    WordSlider* crisperSlider() const { return crisper_; }
    Pill* feelPill() const { return feel_; }
    ElidedLabel* feelHintLabel() const { return hint_; }
    Pill* placementPill() const { return placement_; }
    Slider* volumeSlider() const { return volume_; }
    ElidedLabel* footerText() const { return footerText_; }
    QPushButton* studioButton() const { return studioButton_; }
    QLabel* settingsLink() const { return settingsLink_; }
    QScrollArea* boardScroll() const { return scroll_; }
    StatusStrip* statusStrip() const { return status_; }
    ErrorNote* errorNote() const { return errorNote_; }
    Switch* soundsSwitch() const { return switch_; }
    QToolButton* quitButton() const { return quit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeBoardColumn();
    QWidget* makeTweaksColumn();
    void sync();
    void syncCards();
    void placeCards();
    void styleQuit();

    void pick(const std::string& boardID);
    void play(const std::string& boardID);
    void chooseFeel(int index);

    AppModel& model_;
    Windows& windows_;

    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QVBoxLayout* gridColumn_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    // One card per board id, and the ids in the order the grid shows them.
    std::map<std::string, BoardCard*> cards_;
    std::vector<std::string> order_;

    ElidedLabel* footerText_ = nullptr;
    QPushButton* studioButton_ = nullptr;
    QLabel* settingsLink_ = nullptr;

    bool standalone_ = false;
    StatusStrip* status_ = nullptr;
    ErrorNote* errorNote_ = nullptr;
    Switch* switch_ = nullptr;
    QToolButton* quit_ = nullptr;

    QWidget* tweaksColumn_ = nullptr;
    WordSlider* deeper_ = nullptr;
    WordSlider* crisper_ = nullptr;
    Pill* feel_ = nullptr;
    ElidedLabel* hint_ = nullptr;
    Pill* placement_ = nullptr;
    Slider* volume_ = nullptr;
};

} // namespace tessul
