#include "ui/studio/StudioWindow.h"

#include "app/AppModel.h"
#include "ui/app/Prompts.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Divider.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Pill.h"
#include "ui/studio/StudioSidebar.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessul {

namespace {

constexpr int sidebarMinimum = 200;
constexpr int sidebarIdeal = 220;
constexpr int sidebarMaximum = 260;
const QSize pageMinimum(900, 640);

QToolButton* toolButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

// Opens a sheet over `window`, as the window's own modal dialog.
void present(QDialog& sheet) {
    // The dialog deletes itself once closed, which is why the window holds its sheets in
    // QPointers: they turn null by themselves. open() returns at once, so results come through
    // finished.
    sheet.setAttribute(Qt::WA_DeleteOnClose);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.open();
}

} // namespace

StudioWindow::StudioWindow(AppModel& model, QWidget* parent, StudioParts parts)
    : QMainWindow(parent), model_(model), parts_(std::move(parts)) {
    setObjectName(QStringLiteral("StudioWindow"));

    // The toolbar: one row over a hairline, above the split.
    auto* top = new QWidget(this);
    auto* topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(0, 0, 0, 0);
    topBox->setSpacing(0);
    topBox->addWidget(makeToolbarRow());
    topBox->addWidget(new Divider(top));
    // The menu widget spans the full width above the central widget, so the toolbar covers the
    // sidebar as well as the page.
    setMenuWidget(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    sidebar_ = new StudioSidebar(model_, split);
    sidebar_->setMinimumWidth(sidebarMinimum);
    sidebar_->setMaximumWidth(sidebarMaximum);
    pageHost_ = new QWidget(split);
    pageHost_->setMinimumSize(pageMinimum);
    pageBox_ = new QVBoxLayout(pageHost_);
    pageBox_->setContentsMargins(0, 0, 0, 0);
    split->addWidget(sidebar_);
    split->addWidget(pageHost_);
    // Extra width goes to the page; the sidebar keeps its width until its handle is dragged, and
    // then stays between 200 and 260.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // Starting widths for a 1280-wide split: 220 for the sidebar and 1060 for the page. The
    // splitter scales them to the width it really has.
    split->setSizes({sidebarIdeal, 1280 - sidebarIdeal});
    setCentralWidget(split);
    connect(sidebar_, &StudioSidebar::recordRequested, this, [this] { setShowRecorder(true); });

    connect(&model_, &AppModel::boardChanged, this, &StudioWindow::syncBoard);
    connect(&model_, &AppModel::studioTabChanged, this, &StudioWindow::syncTab);
    connect(&model_, &AppModel::comparingChanged, this, &StudioWindow::syncComparing);
    connect(&model_, &AppModel::canUndoChanged, this, &StudioWindow::syncUndo);
    connect(&model_, &AppModel::boardChanged, this, &StudioWindow::syncUndo);
    connect(&model_, &AppModel::importSessionChanged, this, &StudioWindow::syncImport);
    // Shown from the event loop, not from inside the operation that failed.
    connect(&model_, &AppModel::lastErrorChanged, this, &StudioWindow::syncError,
            Qt::QueuedConnection);
    // Signals report later changes only, so each sync runs once here. syncTab also makes the first
    // page, as page_ is still null.
    syncBoard();
    syncTab();
    syncComparing();
    syncUndo();
    syncImport();
    // An error set before this window existed sends no signal to it, so it is picked up here,
    // queued like the later ones.
    if (model_.lastError()) {
        QMetaObject::invokeMethod(this, &StudioWindow::syncError, Qt::QueuedConnection);
    }
}

QWidget* StudioWindow::makeToolbarRow() {
    auto* row = new QWidget;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(12, 6, 12, 6);
    grid->setHorizontalSpacing(12);

    // Linux title bars have no subtitle: it leads the toolbar instead.
    subtitle_ = new ElidedLabel({}, row);
    subtitle_->setTextStyle(TextStyle::callout);
    subtitle_->setRole(ColorRole::secondaryText);
    grid->addWidget(subtitle_, 0, 0);

    sections_ = new Pill({QStringLiteral("Keys"), QStringLiteral("Sounds")}, row);
    sections_->setAccessibleName(QStringLiteral("Section"));
    sections_->setFixedWidth(180);
    grid->addWidget(sections_, 0, 1, Qt::AlignCenter);
    connect(sections_, &Pill::picked, this, [this](int index) {
        model_.setStudioTab(index == 1 ? StudioTab::sounds : StudioTab::keys);
    });

    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(6);
    trailing->addStretch(1);
    // A chip, as the Keys page's toggles: left on by mistake, edits would go unheard.
    compare_ = new Chip(QStringLiteral("A / B"), row);
    compare_->setToolTip(
        QStringLiteral("Hold the version you started with up against your changes"));
    connect(compare_, &Chip::clicked, this, [this] { model_.setComparing(!model_.comparing()); });
    trailing->addWidget(compare_);

    undo_ = new QAction(QStringLiteral("Undo"), this);
    undo_->setShortcut(QKeySequence::Undo);
    undo_->setShortcutContext(Qt::WindowShortcut);
    undo_->setToolTip(QStringLiteral("Undo"));
    auto tint = [this] {
        undo_->setIcon(Symbols::icon(Symbols::arrowUturnBackward(),
                                     Theme::instance().color(ColorRole::primaryText)));
    };
    tint();
    connect(&Theme::instance(), &Theme::changed, this, tint);
    connect(undo_, &QAction::triggered, this, [this] { model_.undo(); });
    addAction(undo_);
    undoButton_ = toolButton(row);
    undoButton_->setDefaultAction(undo_);
    undoButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    trailing->addWidget(undoButton_);

    share_ = toolButton(row);
    share_->setText(QStringLiteral("Share…"));
    share_->setToolTip(QStringLiteral("Save this board as a .tessul file you can send to someone"));
    connect(share_, &QToolButton::clicked, this, &StudioWindow::share);
    trailing->addWidget(share_);
    grid->addLayout(trailing, 0, 2);

    // Equal side columns keep the switch in the middle of the toolbar.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return row;
}

QString StudioWindow::proposedFileName(const std::string& boardName) {
    QString name = QString::fromStdString(boardName);
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QStringLiteral(".tessul");
}

void StudioWindow::share() {
    const auto file =
        Prompts::current().saveFile(this, {{QStringLiteral("Tessul board (*.tessul)")},
                                           proposedFileName(model_.board().name),
                                           QStringLiteral("tessul")});
    // No file means the panel was cancelled, and nothing is exported.
    if (file) {
        model_.exportBoard(*file);
    }
}

void StudioWindow::syncBoard() {
    const Board& board = model_.board();
    setWindowTitle(QString::fromStdString(board.name));
    subtitle_->setText(board.builtIn ? QStringLiteral("Built in · editing makes your own copy")
                                     : QStringLiteral("Yours"));
}

void StudioWindow::syncTab() {
    const StudioTab tab = model_.studioTab();
    sections_->setSelectedIndex(tab == StudioTab::sounds ? 1 : 0);
    // Keeps the page, with whatever state it holds, when the tab is the one already shown.
    if (page_ && pageTab_ == tab) {
        return;
    }
    if (page_) {
        // The tab may have been changed from inside the page (its "Edit sound…").
        pageBox_->removeWidget(page_);
        page_->hide();
        // Deleted from the event loop, so a handler still running in the page can return first.
        // Until then the page is hidden and out of the layout, leaving the place to its successor.
        page_->deleteLater();
    }
    page_ = tab == StudioTab::sounds ? parts_.soundsPage(model_, pageHost_)
                                     : parts_.keysPage(model_, pageHost_);
    pageTab_ = tab;
    pageBox_->addWidget(page_);
    page_->show();
}

void StudioWindow::syncComparing() {
    compare_->setOn(model_.comparing());
}

void StudioWindow::syncUndo() {
    undo_->setEnabled(model_.canUndo());
}

void StudioWindow::setShowRecorder(bool shown) {
    if (shown == showRecorder_) {
        return;
    }
    // The flag changes before the sheet is closed: closing emits finished, which calls back here
    // with false and returns at the check above.
    showRecorder_ = shown;
    if (!shown) {
        if (recordSheet_) {
            recordSheet_->close();
        }
        return;
    }
    QDialog* sheet = parts_.recordSheet(model_, this);
    recordSheet_ = sheet;
    if (!sheet) {
        showRecorder_ = false; // nothing to show
        return;
    }
    connect(sheet, &QDialog::finished, this, [this] { setShowRecorder(false); });
    present(*sheet);
}

void StudioWindow::closeImportSheet() {
    importShown_.reset();
    if (QDialog* sheet = importSheet_) {
        importSheet_ = nullptr;
        // Cut off before closing, so that finished does not run the handler that abandons the
        // session. That handler is for closes that start at the sheet itself.
        sheet->disconnect(this);
        sheet->close();
    }
}

void StudioWindow::syncImport() {
    const auto& session = model_.importSession();
    if (!session) {
        closeImportSheet();
        return;
    }
    // With session A on screen, a change within A stops here, while a new session B goes on to
    // close A's sheet and open its own.
    if (importShown_ == session->id) {
        return; // the same session, changed in place
    }
    closeImportSheet();
    // Set after closeImportSheet, which clears it, and before the sheet is made: even when no
    // sheet comes back, the session counts as handled and is not tried again at its next change.
    importShown_ = session->id;
    QDialog* sheet = parts_.importSheet(model_, this);
    importSheet_ = sheet;
    if (!sheet) {
        return;
    }
    // Closed by other means than its own buttons, the sheet abandons its session.
    connect(sheet, &QDialog::finished, this, [this, id = session->id] {
        // The session may have ended or been replaced by the time the sheet finishes, so only the
        // one this sheet was opened for is dropped.
        const auto& now = model_.importSession();
        if (now && now->id == id) {
            model_.setImportSession(std::nullopt);
        }
    });
    present(*sheet);
}

QWidget* StudioWindow::topmostSheet() {
    // A dialog is its own window, so the walk climbs through the parents to see whether the active
    // dialog descends from this window, even as a sheet over a sheet. A dialog of another window
    // leads to no match, and the alert goes over this window.
    for (QWidget* modal = QApplication::activeModalWidget(); modal; modal = modal->parentWidget()) {
        if (modal->window() == this) {
            return QApplication::activeModalWidget();
        }
    }
    return this;
}

void StudioWindow::syncError() {
    const auto& error = model_.lastError();
    if (!error || alertShown_) {
        return;
    }
    alertShown_ = true;
    // A copy, because the model's error can change while the alert is up and alertClosed compares
    // against what was shown. The QPointer covers a window destroyed before the callback runs.
    const QString shown = *error;
    QPointer<StudioWindow> self(this);
    Prompts::current().alert(topmostSheet(), QStringLiteral("Tessul"), shown, [self, shown] {
        if (StudioWindow* window = self.data()) {
            window->alertClosed(shown);
        }
    });
}

void StudioWindow::alertClosed(const QString& shown) {
    // Cleared first, or syncError below would return at once. If "A" is shown and "B" arrives,
    // syncError skips B; on closing, B differs from A and gets its own alert. If A is still the
    // error, it is cleared.
    alertShown_ = false;
    if (model_.lastError() == shown) {
        model_.setLastError(std::nullopt);
    } else {
        syncError(); // a newer error came while this one was shown
    }
}

} // namespace tessul
