/*
 * Shows one layer and turns each control's signal into an edit of the stored stroke. The row keeps
 * a copy of the layer, but edits use only its id to find the layer in the model and do not change
 * the copy. New values appear when sync is called with the stored layer, so sync must run once
 * before the controls are used. The waveform is the one costly part and is reloaded only when
 * needed.
 */
#include "ui/studio/sounds/LayerRow.h"

#include "app/AppModel.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Options.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/Waveform.h"
#include "ui/studio/sounds/LayerToggle.h"
#include "ui/studio/sounds/SampleCache.h"
#include "ui/theme/NumberText.h"
#include "ui/theme/Symbols.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tessul {

namespace {

struct StepperField {
    const char* title;
    double minimum;
    double maximum;
    double step;
    const char* format;
    const char* widest; // the longest text it shows, for a width that never jumps
};

constexpr StepperField offsetField{"Offset", -10, 40, 0.5, "%+.1f ms", "+40.0 ms"};
// The longest gain text is the minimum, -40, as the maximum of 6 has one digit. For offset and
// pitch the maximum is the longest.
constexpr StepperField gainField{"Gain", -40, 6, 1, "%+.0f dB", "-40 dB"};
constexpr StepperField pitchField{"Pitch", -12, 12, 0.5, "%+.1f st", "+12.0 st"};

// Built once and used for the menu's labels and for both conversions between index and part, so an
// index the menu reports maps to the part it shows.
const Options<LayerPart>& partOptions() {
    static const Options<LayerPart> options = enumOptions<LayerPart>();
    return options;
}

// The delete symbol in the theme's secondary colour, drawn once per colour: a page of
// many layers would otherwise draw it for every row.
QIcon trashIcon() {
    // Keyed by colour with its alpha, so switching between two themes draws at most two icons.
    // Entries stay until the program ends.
    static std::map<QRgb, QIcon> drawn;
    const QColor ink = Theme::instance().color(ColorRole::secondaryText);
    auto it = drawn.find(ink.rgba());
    if (it == drawn.end()) {
        it = drawn.emplace(ink.rgba(), Symbols::icon(Symbols::trash(), ink, 14)).first;
    }
    return it->second;
}

Stepper* makeStepper(const StepperField& field, QWidget* parent) {
    auto* stepper = new Stepper(field.minimum, field.maximum, field.step, parent);
    stepper->setObjectName(QString::fromLatin1(field.title));
    stepper->setAccessibleName(QString::fromLatin1(field.title));
    const QFontMetrics m(textFont(TextStyle::caption));
    // Room for the widest value and the arrows.
    stepper->setMinimumWidth(m.horizontalAdvance(QString::fromLatin1(field.widest)) + 18);
    return stepper;
}

} // namespace

LayerRow::LayerRow(AppModel& model, SampleCache& samples, QWidget* parent)
    : QWidget(parent), model_(model), samples_(samples), part_(new PopUpMenu(this)),
      source_(new ElidedLabel({}, this)), wave_(new Waveform(this)),
      offset_(makeStepper(offsetField, this)), gain_(makeStepper(gainField, this)),
      pitch_(makeStepper(pitchField, this)),
      mute_(new LayerToggle(QStringLiteral("M"), QStringLiteral("Mute"), this)),
      solo_(new LayerToggle(QStringLiteral("S"), QStringLiteral("Solo"), this)),
      invert_(new LayerToggle(QStringLiteral("Ø"), QStringLiteral("Flip polarity"), this)),
      delete_(new QToolButton(this)) {
    part_->setLabels(partOptions().labels);
    part_->setFixedWidth(140);
    part_->setAccessibleName(QStringLiteral("Part"));
    part_->setFont(textFont(TextStyle::callout));
    source_->setTextStyle(TextStyle::caption);
    source_->setRole(ColorRole::secondaryText);
    source_->setFixedWidth(140);
    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    names->addWidget(part_);
    names->addWidget(source_);

    wave_->setRole(ColorRole::secondaryText);
    wave_->setFixedSize(90, 30);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    int column = 0;
    // The titles take columns 0, 1 and 2 in this order, which must agree with the steppers placed
    // in row 1 below.
    for (const StepperField* field : {&offsetField, &gainField, &pitchField}) {
        auto* title = new ElidedLabel(QString::fromLatin1(field->title), this);
        title->setTextStyle(TextStyle::caption2);
        title->setRole(ColorRole::secondaryText);
        grid->addWidget(title, 0, column, Qt::AlignLeft);
        ++column;
    }
    grid->addWidget(offset_, 1, 0);
    grid->addWidget(gain_, 1, 1);
    grid->addWidget(pitch_, 1, 2);

    delete_->setAutoRaise(true);
    delete_->setFocusPolicy(Qt::NoFocus);
    delete_->setToolTip(QStringLiteral("Delete layer"));
    delete_->setAccessibleName(QStringLiteral("Delete layer"));
    delete_->setIcon(trashIcon());
    // The icon is drawn in one fixed colour, so it has to be replaced when the theme changes.
    connect(&Theme::instance(), &Theme::changed, delete_,
            [this] { delete_->setIcon(trashIcon()); });
    auto* flags = new QHBoxLayout;
    flags->setContentsMargins(0, 0, 0, 0);
    flags->setSpacing(4);
    // The casts give the braced list a single element type; the four buttons are of two classes.
    for (QWidget* w : {static_cast<QWidget*>(mute_), static_cast<QWidget*>(solo_),
                       static_cast<QWidget*>(invert_), static_cast<QWidget*>(delete_)}) {
        flags->addWidget(w);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    row->addLayout(names);
    row->addWidget(wave_, 0, Qt::AlignVCenter);
    row->addLayout(grid);
    row->addStretch(1);
    row->addLayout(flags);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(part_, &PopUpMenu::picked, this, [this](int index) {
        const LayerPart part = partOptions().at(index);
        editLayer([part](LayerSpec& l) { l.part = part; });
    });
    connect(offset_, &Stepper::stepped, this,
            [this](double v) { editLayer([v](LayerSpec& l) { l.offsetMs = v; }); });
    connect(gain_, &Stepper::stepped, this,
            [this](double v) { editLayer([v](LayerSpec& l) { l.gainDb = v; }); });
    connect(pitch_, &Stepper::stepped, this,
            [this](double v) { editLayer([v](LayerSpec& l) { l.pitch = v; }); });
    // The stored flag is flipped, not the button's state, because a click leaves a LayerToggle
    // unchanged. With muted false, a click stores true, and the button lights up at the next sync.
    connect(mute_, &LayerToggle::clicked, this,
            [this] { editLayer([](LayerSpec& l) { l.muted = !l.muted; }); });
    connect(solo_, &LayerToggle::clicked, this,
            [this] { editLayer([](LayerSpec& l) { l.solo = !l.solo; }); });
    connect(invert_, &LayerToggle::clicked, this,
            [this] { editLayer([](LayerSpec& l) { l.invert = !l.invert; }); });
    connect(delete_, &QToolButton::clicked, this, [this] {
        // The id is copied so that the edit does not depend on layer_, which a sync would
        // overwrite. Layers that share this id are all removed.
        const UUID id = layer_.id;
        model_.editStroke([id](StrokeSpec& s) {
            std::erase_if(s.layers, [&](const LayerSpec& l) { return l.id == id; });
        });
    });
}

// Three recordings with a known first one give its name and " + 2 more". If the first is unknown,
// or the list is empty, the text starts with "Missing recording"; the later ids are not looked up.
QString LayerRow::sourceText(const LayerSpec& layer, SampleCache& samples) {
    std::optional<std::string> name;
    if (!layer.samples.empty()) {
        name = samples.name(layer.samples.front());
    }
    QString text = name ? QString::fromStdString(*name) : QStringLiteral("Missing recording");
    if (layer.samples.size() >= 2) {
        text += QStringLiteral(" + ") + QString::number(layer.samples.size() - 1) +
                QStringLiteral(" more");
    }
    return text;
}

void LayerRow::sync(const LayerSpec& layer) {
    // Stored first, as every later edit and the delete button take the id from here.
    layer_ = layer;
    part_->setIndex(partOptions().indexOf(layer.part));
    source_->setText(sourceText(layer, samples_));

    const std::string first = layer.samples.empty() ? std::string() : layer.samples.front();
    // Moving a stepper syncs the row without changing the first recording, so the waveform is left
    // alone then. The flag starts as false, which makes the first sync fill it even when the layer
    // has no recordings.
    if (!waveShown_ || first != waveSample_) {
        const auto audio = first.empty() ? nullptr : samples_.samples(first);
        // A null result clears the picture, so the previous recording's waveform does not stay
        // visible.
        wave_->setSamples(audio ? *audio : std::vector<float>());
        // A missing recording is looked for again at the next change: an import may
        // bring it.
        waveShown_ = audio != nullptr || first.empty();
        waveSample_ = first;
    }

    offset_->setValue(layer.offsetMs, cText(offsetField.format, layer.offsetMs));
    gain_->setValue(layer.gainDb, cText(gainField.format, layer.gainDb));
    pitch_->setValue(layer.pitch, cText(pitchField.format, layer.pitch));
    mute_->setOn(layer.muted);
    solo_->setOn(layer.solo);
    invert_->setOn(layer.invert);

    // The presence of the effect tells whether the row is dimmed now, so it is touched only when
    // that differs from the stored flag. The widget owns its effect: setting null deletes it and
    // brings back full opacity.
    if (layer.muted != (graphicsEffect() != nullptr)) {
        if (layer.muted) {
            auto* half = new QGraphicsOpacityEffect(this);
            half->setOpacity(0.5);
            setGraphicsEffect(half);
        } else {
            setGraphicsEffect(nullptr);
        }
    }
}

// The loop goes on after a match, so layers that repeat an id change together. The inner function
// refers to locals of this call, so editStroke must run it before returning. If no layer has the
// id, nothing is changed.
void LayerRow::editLayer(const std::function<void(LayerSpec&)>& change) {
    const UUID id = layer_.id;
    model_.editStroke([&](StrokeSpec& s) {
        for (LayerSpec& l : s.layers) {
            if (l.id == id) {
                change(l);
            }
        }
    });
}

// A widget paints before its children, so the controls appear on top of this background. The
// waveform's geometry is already in the row's coordinates and needs no mapping.
void LayerRow::paintEvent(QPaintEvent*) {
    const QColor fill = Theme::instance().color(ColorRole::windowBackground);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    painter.drawRoundedRect(QRectF(wave_->geometry()), 5, 5);
}

} // namespace tessul
