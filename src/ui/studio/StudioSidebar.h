// The Studio's sidebar: the user's boards and the built-in ones to pick the current
// board (a user board's menu renames or deletes it), on the Sounds tab the current
// board's sounds to open one in the sound editor, and four ways to start something
// new: import a recording, record the keyboard, open a board file, make a new board.
// Its panels and the rename prompt go through Prompts; everything else to the model.
#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace tessul {

class AppModel;
class ElidedLabel;
struct Board;
class SidebarRow;

class StudioSidebar : public QWidget {
    Q_OBJECT
public:
    explicit StudioSidebar(AppModel& model, QWidget* parent = nullptr);

    // The row of a board or of a sound of the current board; null when none.
    SidebarRow* boardRow(const std::string& id) const;
    SidebarRow* soundRow(const std::string& id) const;
    const std::vector<SidebarRow*>& userRows() const { return userRows_; }
    const std::vector<SidebarRow*>& builtInRows() const { return builtInRows_; }
    const std::vector<SidebarRow*>& soundRows() const { return soundRows_; }
    ElidedLabel* noUserBoards() const { return noUserBoards_; }
    QWidget* soundsSection() const { return soundsSection_; }
    ElidedLabel* soundsHeader() const { return soundsHeader_; }
    // The start button with this title ("Open a board file…"), also while it says that
    // its import runs.
    QToolButton* startButton(const QString& title) const;

    // The menu of a board's row: "Rename…" and "Delete" for a user board, nothing for a
    // built-in one (null then). The caller owns it.
    QMenu* makeBoardMenu(const std::string& id, QWidget* parent = nullptr);

    // The actions, as their buttons and menu entries run them.
    void rename(const std::string& id);
    void importRecording();
    void openBoardFile();

signals:
    // "Record my keyboard…": the window shows the record sheet.
    void recordRequested();

private:
    QWidget* makeStartSection();
    void syncImporting();
    void syncBoards();
    void syncSounds();
    void syncRows(QVBoxLayout* box, std::vector<SidebarRow*>& rows,
                  const std::vector<const Board*>& boards);

    AppModel& model_;
    QVBoxLayout* userBox_ = nullptr;
    QVBoxLayout* builtInBox_ = nullptr;
    QVBoxLayout* soundBox_ = nullptr;
    std::vector<SidebarRow*> userRows_;
    std::vector<SidebarRow*> builtInRows_;
    std::vector<SidebarRow*> soundRows_;
    ElidedLabel* noUserBoards_ = nullptr;
    QWidget* soundsSection_ = nullptr;
    ElidedLabel* soundsHeader_ = nullptr;
    std::vector<QToolButton*> startButtons_;
    std::vector<QString> startTitles_;
    // The button whose import runs; it says so until the import is done.
    QToolButton* importingFrom_ = nullptr;
};

} // namespace tessul
