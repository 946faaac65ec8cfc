// The Studio's sheet that turns the model's import session into a new sound: it lists
// the keystrokes the session offers, cleanest first, each with its tick, a play button
// and its wave, lets the user name the sound, and asks the model to make it from the
// ticked ones. Ticks and the name live in the session itself, never in the sheet.
//
// One sheet shows one session: when the session ends or another replaces it, the sheet
// closes. Closed by Cancel, Esc, the title-bar button or its window closing, it
// abandons its session; nothing is stored then.
#pragma once

#include <QDialog>

// After a Qt header: moc cannot read <compare> before Qt has set up its configuration.
#include "core/UUID.h"

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tessul {

class AppModel;
class CheckBox;
class ElidedLabel;
class WrappedLabel;

class ImportSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 520;
    static constexpr int listHeight = 300;
    static constexpr int waveHeight = 28;

    explicit ImportSheet(AppModel& model, QWidget* parent = nullptr);

    // A stroke as its preview plays it, and as the model will store it: its tail
    // trimmed at -42 dB of its peak, levelled to -21 dB with its peak under -2 dB.
    static std::vector<float> previewOf(std::vector<float> samples);
    // Plays stroke `index` of the live session at gain 1; nothing when it has none.
    void preview(int index);

    // The session shown; none when the sheet opened without one.
    const std::optional<UUID>& sessionID() const { return shown_; }

    WrappedLabel* header() const { return header_; }
    QLineEdit* nameField() const { return name_; }
    QScrollArea* list() const { return list_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    CheckBox* tick(int row) const { return rows_.at(static_cast<std::size_t>(row)).tick; }
    QToolButton* playButton(int row) const { return rows_.at(static_cast<std::size_t>(row)).play; }
    ElidedLabel* clearText(int row) const { return rows_.at(static_cast<std::size_t>(row)).clear; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* makeButton() const { return make_; }

    // Any way of closing but "Make a sound" abandons the session.
    void done(int result) override;

private:
    struct Row {
        CheckBox* tick;
        QToolButton* play;
        ElidedLabel* clear;
    };

    QWidget* makeRow(int index, const std::vector<float>& samples, double snrDb);
    void setTicked(int index, bool ticked);
    void rename(const QString& name);
    void makeSound();
    void sessionChanged();
    void sync();
    void restyle();
    bool live() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppModel& model_;
    std::optional<UUID> shown_;
    bool closed_ = false;

    WrappedLabel* header_ = nullptr;
    QLineEdit* name_ = nullptr;
    QScrollArea* list_ = nullptr;
    std::vector<Row> rows_;
    QPushButton* cancel_ = nullptr;
    QPushButton* make_ = nullptr;
};

} // namespace tessul
