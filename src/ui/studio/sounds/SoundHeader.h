// The head of the Sounds page: the sound's colour, its name as an editable title,
// how many keys play it, "Play" (also the Space key) and the menu with Duplicate and
// Delete. It reports what the user does; the page writes the model.
#pragma once

#include <QWidget>

#include <cstdint>

class QAction;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tessul {

class ElidedLabel;
class Swatch;
struct SoundSpec;

class SoundHeader : public QWidget {
    Q_OBJECT
public:
    explicit SoundHeader(QWidget* parent = nullptr);

    // In place. The name is written only when it differs, so that the cursor of a
    // name being typed stays where it is.
    void sync(const SoundSpec& sound, std::int64_t usedBy, bool canDelete);

    QLineEdit* nameField() const { return name_; }
    ElidedLabel* usageLine() const { return usage_; }
    QPushButton* playButton() const { return play_; }
    QToolButton* menuButton() const { return more_; }
    QAction* duplicateAction() const { return duplicate_; }
    QAction* deleteAction() const { return delete_; }

signals:
    void renamed(const QString& name);
    void playPressed();
    void duplicatePicked();
    void deletePicked();

private:
    void tintSymbols();

    Swatch* swatch_;
    QLineEdit* name_;
    ElidedLabel* usage_;
    QPushButton* play_;
    QToolButton* more_;
    QAction* duplicate_;
    QAction* delete_;
};

} // namespace tessul
