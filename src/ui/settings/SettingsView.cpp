#include "ui/settings/SettingsView.h"

#include "app/AppModel.h"
#include "core/Latency.h"
#include "ui/app/Credits.h"
#include "ui/app/InputMonitoringHelp.h"
#include "ui/app/Windows.h"
#include "ui/controls/ClampedLabel.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/FormRow.h"
#include "ui/controls/FormSection.h"
#include "ui/controls/Options.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/Switch.h"
#include "ui/controls/ThinScrollBars.h"
#include "ui/settings/DiagnosticsRows.h"
#include "ui/theme/TextStyle.h"

#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessul {

namespace {

constexpr int margin = 20;

// A help text of a group: small, secondary, wrapped over as many lines as it needs.
FormRow* help(const QString& words, QWidget* parent) {
    auto* label = new ClampedLabel(words, 8, parent);
    label->setTextStyle(TextStyle::caption);
    label->setRole(ColorRole::secondaryText);
    return new FormRow(label, {}, parent);
}

// Without focus, a button takes the keyboard neither by a click nor by Tab. The parent owns the
// button, but the caller still has to put it in a row.
QPushButton* button(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

SettingsView::SettingsView(AppModel& model, Windows& windows, QWidget* parent)
    : QWidget(parent), model_(model), windows_(windows) {
    setWindowTitle(QStringLiteral("Tessul Settings"));
    setFixedSize(fixedWidth, fixedHeight);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(scroll);
    scroll->setWidgetResizable(true);
    scroll->setWidget(makeForm());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    for (auto changed : {&AppModel::advancedChanged, &AppModel::quietDuringCallsChanged,
                         &AppModel::outputKindChanged, &AppModel::tapStateChanged}) {
        connect(&model_, changed, this, &SettingsView::sync);
    }
    sync();
}

QWidget* SettingsView::makeForm() {
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(18);

    auto* editor = new FormSection(form);
    advanced_ = new Switch(editor);
    advanced_->setAccessibleName(QStringLiteral("Show the advanced editor"));
    editor->addRow(new FormRow(QStringLiteral("Show the advanced editor"), advanced_, editor));
    editor->addRow(help(QStringLiteral("Build keyboards part by part, shape every sound and give "
                                       "single keys their own sound. \"Open Tessul…\" opens the "
                                       "Studio instead of the simple window."),
                        editor));
    openStudio_ = button(QStringLiteral("Open Studio"), editor);
    openStudioRow_ = new FormRow(openStudio_, Qt::AlignLeft, editor);
    editor->addRow(openStudioRow_);
    connect(advanced_, &Switch::clicked, this, [this](bool on) { model_.setAdvanced(on); });
    // The helper shows the Studio, raises it and brings it in front of other
    // applications.
    connect(openStudio_, &QPushButton::clicked, this,
            [this] { windows_.open(QStringLiteral("studio")); });
    column->addWidget(editor);

    auto* calls = new FormSection(form);
    quiet_ = new Switch(calls);
    quiet_->setAccessibleName(QStringLiteral("Go quiet when the microphone is on"));
    calls->addRow(new FormRow(QStringLiteral("Go quiet when the microphone is on"), quiet_, calls));
    calls->addRow(help(QStringLiteral("Calls use the microphone. On speakers, key sounds would "
                                      "otherwise go into the call."),
                       calls));
    // The hot key as a PC keyboard names it; a fixed text, as in the tray panel.
    hotKey_ = new ElidedLabel(QStringLiteral("Alt+Super+K"), calls);
    hotKey_->setRole(ColorRole::secondaryText);
    calls->addRow(new FormRow(QStringLiteral("Mute or unmute"), hotKey_, calls));
    connect(quiet_, &Switch::clicked, this, [this](bool on) { model_.setQuietDuringCalls(on); });
    column->addWidget(calls);

    auto* output = new FormSection(form);
    output_ = new PopUpMenu(output);
    output_->setLabels(enumOptions<OutputKind>().labels);
    output->addRow(new FormRow(QStringLiteral("Sound comes out of"), output_, output));
    output->addRow(help(QStringLiteral("Tessul places keys outside your head only on earphones. "
                                       "Automatic works it out; choose by hand if a Bluetooth "
                                       "speaker is treated as earphones."),
                        output));
    connect(output_, &PopUpMenu::picked, this,
            [this](int index) { model_.setOutputKind(enumOptions<OutputKind>().at(index)); });
    column->addWidget(output);

    auto* header = new ElidedLabel(QStringLiteral("Diagnostics"), form);
    header->setTextStyle(TextStyle::headline);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(6);
    figures->addWidget(header);
    auto* measured = new FormSection(form);
    diagnostics_ = new DiagnosticsRows(model_.measured(), measured);
    measured->addRow(diagnostics_);
    reset_ = button(QStringLiteral("Reset"), measured);
    measured->addRow(new FormRow(reset_, Qt::AlignLeft, measured));
    connect(reset_, &QPushButton::clicked, this, [this] {
        // Cleared at once, not at the next refresh a second later.
        Latency::reset();
        model_.refreshDiagnostics();
    });
    figures->addWidget(measured);
    column->addLayout(figures);

    auto* more = new FormSection(form);
    credits_ = button(QStringLiteral("Sound credits…"), more);
    more->addRow(new FormRow(credits_, Qt::AlignLeft, more));
    connect(credits_, &QPushButton::clicked, this, [this] { showCredits(model_, this); });
    inputMonitoring_ = button(QStringLiteral("Turn on Input Monitoring…"), more);
    inputMonitoringRow_ = new FormRow(inputMonitoring_, Qt::AlignLeft, more);
    more->addRow(inputMonitoringRow_);
    connect(inputMonitoring_, &QPushButton::clicked, this,
            [this] { showInputMonitoringHelp(this); });
    column->addWidget(more);

    column->addStretch(1);
    return form;
}

// Copies the model's settings into the controls. It is safe to repeat, as it reads everything anew
// and writes nothing to the model.
void SettingsView::sync() {
    {
        // While the model's values are written, the controls send no signals, so a value coming
        // from the model can't go back to it as if the user had chosen it. The block ends with
        // this scope.
        const QSignalBlocker a(advanced_), b(quiet_), c(output_);
        advanced_->setChecked(model_.advanced());
        quiet_->setChecked(model_.quietDuringCalls());
        output_->setIndex(enumOptions<OutputKind>().indexOf(model_.outputKind()));
    }
    openStudioRow_->setVisible(model_.advanced());
    // The row shows in every tap state but `listening`, so it goes away once tapStateChanged
    // reports that state.
    inputMonitoringRow_->setVisible(model_.tapState() != TapState::listening);
}

} // namespace tessul
