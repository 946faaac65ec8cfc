// The open and save panels, text prompts and alerts of the views, behind one seam so
// that tests answer them. The program uses Qt's own dialogs; a test installs its own
// answers for as long as it runs.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace tessul {

// Name filters are Qt's: "Tessul board (*.tessul)". A panel offers them in order.
struct OpenPanel {
    QString message; // what the panel asks for; empty for none
    QStringList filters;
};

struct SavePanel {
    QStringList filters;
    QString proposedName;  // a file name, no folder
    QString defaultSuffix; // added to a name typed without one
};

struct TextPrompt {
    QString message; // "Rename board"
    QString text;    // the field's text at the start
    QString accept;  // the default button, "Rename"; the other is "Cancel"
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // Each runs modally and gives the answer, or none when the user cancelled.
    virtual std::optional<std::filesystem::path> openFile(QWidget* parent,
                                                          const OpenPanel& panel) = 0;
    virtual std::optional<std::filesystem::path> saveFile(QWidget* parent,
                                                          const SavePanel& panel) = 0;
    virtual std::optional<QString> askText(QWidget* parent, const TextPrompt& prompt) = 0;

    // Shows an alert with one "OK" button and returns at once; `closed` runs once when
    // the alert goes, whether by its button or otherwise.
    virtual void alert(QWidget* parent, const QString& title, const QString& text,
                       std::function<void()> closed) = 0;

    // The prompts the views use: the installed ones, else Qt's dialogs.
    static Prompts& current();
    // `prompts` answers from now on (not owned); null gives Qt's dialogs back.
    static void install(Prompts* prompts);
};

// Qt's file dialogs, input dialog and message box. The file dialogs start in the
// folder of the last file chosen in either, else in the user's home.
class DialogPrompts final : public Prompts {
public:
    std::optional<std::filesystem::path> openFile(QWidget* parent, const OpenPanel& panel) override;
    std::optional<std::filesystem::path> saveFile(QWidget* parent, const SavePanel& panel) override;
    std::optional<QString> askText(QWidget* parent, const TextPrompt& prompt) override;
    void alert(QWidget* parent, const QString& title, const QString& text,
               std::function<void()> closed) override;

private:
    QString startFolder() const;
    std::optional<std::filesystem::path> chosen(QFileDialog& dialog);

    QString lastFolder_;
};

} // namespace tessul
