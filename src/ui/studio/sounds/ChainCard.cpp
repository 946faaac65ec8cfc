/*
 * Builds one editor page per module and keeps all of them in the card, with just the chosen one
 * visible. A chip click only emits moduleChosen; chips and pages change when setModule is called.
 * Edits go to the model as small functions that it applies to the stroke or, for the variation
 * count, to the sound. Values come back through sync, which hands them to the tone and body
 * editors, the plain sliders and the stepper. Chips and pages sit in two arrays that share one
 * index, the module's enum value.
 */
#include "ui/studio/sounds/ChainCard.h"

#include "app/AppModel.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Divider.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/SymbolView.h"
#include "ui/studio/sounds/BodyEditor.h"
#include "ui/studio/sounds/ChainSlider.h"
#include "ui/studio/sounds/ChainTexts.h"
#include "ui/studio/sounds/ToneEditor.h"
#include "ui/theme/NumberText.h"
#include "ui/theme/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessul {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString labelOf(ChainModule module) {
    const std::string_view text = label(module);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The enum gives no explicit values, so tone is 0 and variation is 5, the last slot of both
// six-element arrays. A new enum case also needs its entry in EnumTraits, which sets the array
// size; without it the index would run past the end.
std::size_t indexOf(ChainModule module) {
    return static_cast<std::size_t>(module);
}

// A caption that may take several lines, in the secondary colour of the theme.
QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(textFont(TextStyle::caption));
    auto tint = [label] {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Theme::instance().color(ColorRole::secondaryText));
        label->setPalette(p);
    };
    // The signal covers later theme changes only, so the first colour is set by hand. With the
    // label as the connection's context, the connection ends with the label and the captured
    // pointer is not used after that.
    tint();
    QObject::connect(&Theme::instance(), &Theme::changed, label, tint);
    return label;
}

} // namespace

ChainCard::ChainCard(AppModel& model, QWidget* parent)
    : Card(QStringLiteral("Processing chain"),
           QStringLiteral("in the order the sound passes through it"), parent),
      tone_(new ToneEditor(model, this)), body_(new BodyEditor(model, this)),
      variations_(new Stepper(4, 16, 1, this)) {
    auto* chips = new QHBoxLayout;
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(4);
    auto* start = new ElidedLabel(QStringLiteral("Layers"), this);
    start->setTextStyle(TextStyle::caption);
    start->setRole(ColorRole::secondaryText);
    chips->addWidget(start);
    // The row reads Layers, arrow, Tone, arrow, Transient and so on up to Drive. Variation gets a
    // stretch in place of the arrow, which pushes it to the far end, since it is no step the sound
    // passes through.
    for (const ChainModule module : allCases<ChainModule>()) {
        auto* chip = new Chip(labelOf(module), this);
        chips_[indexOf(module)] = chip;
        connect(chip, &Chip::clicked, this, [this, module] { emit moduleChosen(module); });
        if (module == ChainModule::variation) {
            chips->addStretch(1);
        } else {
            chips->addWidget(new SymbolView(Symbols::arrowRight(), ColorRole::tertiaryText,
                                            textFont(TextStyle::caption2).pixelSize(), this));
        }
        chips->addWidget(chip);
    }

    auto* divider = new Divider(this);

    // Every slot of editors_ has to be filled before setModule runs below, because that call uses
    // all of them. The sliders are created without a parent; sliderPage adopts them.
    editors_[indexOf(ChainModule::tone)] = tone_;
    editors_[indexOf(ChainModule::transient)] =
        sliderPage({new ChainSlider(model, QStringLiteral("Attack"), -12, 12,
                                    &ChainParams::attackDb, &ChainTexts::decibels),
                    new ChainSlider(model, QStringLiteral("Sustain"), -12, 12,
                                    &ChainParams::sustainDb, &ChainTexts::decibels)});
    editors_[indexOf(ChainModule::body)] = body_;
    editors_[indexOf(ChainModule::damping)] =
        sliderPage({new ChainSlider(model, QStringLiteral("Amount"), 0, 1, &ChainParams::damping,
                                    &ChainTexts::percent),
                    new ChainSlider(model, QStringLiteral("Starts after"), 2, 40,
                                    &ChainParams::dampingStartMs, &ChainTexts::milliseconds)});
    editors_[indexOf(ChainModule::drive)] = sliderPage({new ChainSlider(
        model, QStringLiteral("Warmth"), 0, 1, &ChainParams::drive, &ChainTexts::percent)});

    // This page is built by hand, as it holds a stepper and a note and no ChainSlider. It is
    // therefore not covered by plainSliders_, and sync sets the stepper itself.
    auto* variation = new QWidget(this);
    auto* variationColumn = new QVBoxLayout(variation);
    variationColumn->setContentsMargins(0, 0, 0, 0);
    variationColumn->setSpacing(10);
    variations_->setAccessibleName(QStringLiteral("Variations"));
    // Measured on the text for 16, the stepper's maximum, so the control keeps its width when the
    // count goes from one digit to two.
    variations_->setMinimumWidth(
        QFontMetrics(textFont(TextStyle::caption))
            .horizontalAdvance(QStringLiteral("16 variations per velocity")) +
        18);
    variationColumn->addWidget(variations_, 0, Qt::AlignLeft);
    variationColumn->addWidget(note(QStringLiteral("Each variation uses a different recording "
                                                   "from the pool and small random changes, so "
                                                   "no two keystrokes repeat."),
                                    variation));
    editors_[indexOf(ChainModule::variation)] = variation;
    // The count belongs to the sound, so this goes through editSound where the sliders use
    // editStroke. The model is captured by reference and must outlive the card.
    connect(variations_, &Stepper::stepped, this, [&model](double v) {
        const auto count = static_cast<std::int64_t>(v);
        model.editSound([count](SoundSpec& s) { s.variations = count; });
    });

    contentLayout()->setSpacing(10);
    contentLayout()->addLayout(chips);
    contentLayout()->addWidget(divider);
    // All pages share one column. A hidden widget takes no room in a Qt layout, so the visible
    // page always sits right under the divider.
    for (QWidget* editor : editors_) {
        contentLayout()->addWidget(editor);
    }
    setModule(ChainModule::tone);
}

// Moves the sliders onto a new page, top to bottom in the order given, and records them in
// plainSliders_. A slider that skips this list would still write its edits but would not be
// refreshed by sync.
QWidget* ChainCard::sliderPage(std::initializer_list<ChainSlider*> sliders) {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (ChainSlider* s : sliders) {
        s->setParent(page);
        column->addWidget(s);
        plainSliders_.push_back(s);
    }
    return page;
}

void ChainCard::setModule(ChainModule module) {
    module_ = module;
    for (const ChainModule m : allCases<ChainModule>()) {
        chips_[indexOf(m)]->setOn(m == module);
        editors_[indexOf(m)]->setVisible(m == module);
    }
}

Chip* ChainCard::chip(ChainModule module) const {
    return chips_[indexOf(module)];
}

QWidget* ChainCard::editor(ChainModule module) const {
    return editors_[indexOf(module)];
}

// Searches by object name, which ChainSlider sets to its title, and goes down through all pages,
// hidden ones too. Titles must therefore be unique within the card; an unknown title gives null.
ChainSlider* ChainCard::slider(const QString& title) const {
    return findChild<ChainSlider*>(title);
}

void ChainCard::sync(const SoundSpec& sound, const StrokeSpec& stroke) {
    tone_->sync(stroke.chain);
    body_->sync(stroke.chain);
    for (ChainSlider* s : plainSliders_) {
        s->sync(stroke.chain);
    }
    // The cast to long long makes the argument match %lld whatever integer type the count is
    // stored in. A count of 8 reads "8 variations per velocity".
    variations_->setValue(
        static_cast<double>(sound.variations),
        cText("%lld variations per velocity", static_cast<long long>(sound.variations)));
}

} // namespace tessul
