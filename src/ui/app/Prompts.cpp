#include "ui/app/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace tessul {

namespace {

// Whoever installs an object must install null or another one before destroying it, or current()
// hands out a dangling reference.
Prompts* installed = nullptr;

} // namespace

Prompts& Prompts::current() {
    static DialogPrompts dialogs;
    return installed ? *installed : dialogs;
}

void Prompts::install(Prompts* prompts) {
    installed = prompts;
}

QString DialogPrompts::startFolder() const {
    return !lastFolder_.isEmpty() && QDir(lastFolder_).exists() ? lastFolder_ : QDir::homePath();
}

std::optional<std::filesystem::path> DialogPrompts::chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString file = dialog.selectedFiles().front();
    if (file.isEmpty()) {
        return std::nullopt;
    }
    lastFolder_ = QFileInfo(file).absolutePath();
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

std::optional<std::filesystem::path> DialogPrompts::openFile(QWidget* parent,
                                                             const OpenPanel& panel) {
    QFileDialog dialog(parent, panel.message);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(startFolder());
    dialog.setNameFilters(panel.filters);
    return chosen(dialog);
}

std::optional<std::filesystem::path> DialogPrompts::saveFile(QWidget* parent,
                                                             const SavePanel& panel) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(startFolder());
    dialog.setNameFilters(panel.filters);
    dialog.setDefaultSuffix(panel.defaultSuffix);
    dialog.selectFile(panel.proposedName);
    return chosen(dialog);
}

std::optional<QString> DialogPrompts::askText(QWidget* parent, const TextPrompt& prompt) {
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt.message);
    dialog.setTextValue(prompt.text);
    dialog.setOkButtonText(prompt.accept);
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    if (auto* field = dialog.findChild<QLineEdit*>()) {
        field->setFixedSize(240, 24);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

void DialogPrompts::alert(QWidget* parent, const QString& title, const QString& text,
                          std::function<void()> closed) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent there is no single window to block, so the alert blocks the whole
    // application.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] {
        if (closed) {
            closed();
        }
    });
    box->open();
}

} // namespace tessul
