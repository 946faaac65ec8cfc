#include "ui/studio/KeysView.h"

#include "app/AppModel.h"
#include "ui/controls/Divider.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/HexColor.h"
#include "ui/controls/LinkButton.h"
#include "ui/controls/Options.h"
#include "ui/controls/Pill.h"
#include "ui/controls/PopUpMenu.h"
#include "ui/controls/ThinScrollBars.h"
#include "ui/studio/BoardInspector.h"
#include "ui/studio/FlowChips.h"
#include "ui/studio/FlowLayout.h"
#include "ui/studio/KeyboardMap.h"
#include "ui/studio/KeysInspector.h"
#include "ui/studio/SoundButton.h"
#include "ui/studio/StudioLabels.h"
#include "ui/theme/Outline.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include "core/KeyboardLayout.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessul {

namespace {

constexpr int inspectorWidth = 320;

// The rounded panel the key map sits on, 12 points inside its edge. Its picture is
// drawn once for each size and appearance: a typed key repaints two caps, and the
// panel under them then copies pixels instead of filling its whole rounded shape.
class KeyboardPanel : public QWidget {
public:
    explicit KeyboardPanel(QWidget* content, QWidget* parent = nullptr) : QWidget(parent) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(12, 12, 12, 12);
        box->addWidget(content);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // A null picture has size 0 by 0, so the next paint finds a mismatch and draws the panel
        // in the new colours; otherwise the old ones would stay until a resize.
        connect(&Theme::instance(), &Theme::changed, this, [this] {
            picture_ = QPixmap();
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const qreal ratio = devicePixelRatioF();
        // Size alone is not enough: 400 points at ratio 2 and 800 points at ratio 1 both make 800
        // pixels. The product is rounded to whole pixels here and where the picture is made, so a
        // fractional ratio does not force a redraw on every paint.
        if (picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio) {
            picture_ = QPixmap(size() * ratio);
            picture_.setDevicePixelRatio(ratio);
            picture_.fill(Qt::transparent);
            QPainter painter(&picture_);
            painter.setRenderHint(QPainter::Antialiasing);
            paintPanel(painter, QRectF(rect()), 14);
        }
        QPainter painter(this);
        // The target is in points, the source in the picture's pixels: at ratio 2 a 40 by 30 part
        // at (10, 20) is read as 80 by 60 from (20, 40).
        for (const QRect& part : event->region()) {
            painter.drawPixmap(
                part, picture_,
                QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        }
    }

private:
    QPixmap picture_;
};

// The page's column: as high as its rows need at the width it is given. Its wrapping
// rows' own minimum (every chip on a row of its own) would otherwise make it taller
// than the window and scroll for nothing.
class PageColumn : public QWidget {
public:
    QSize minimumSizeHint() const override { return {0, 0}; }
};

// A scroll area that scrolls down only, on a clear background.
QScrollArea* verticalScroll(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(scroll);
    if (content) {
        content->setAutoFillBackground(false);
        scroll->setWidget(content);
    }
    return scroll;
}

} // namespace

KeysView::KeysView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new PageColumn;
    auto* stack = new QVBoxLayout(column);
    // The default constraint could set the layout's own minimum on the column as an explicit
    // minimum size, which outranks PageColumn's zero hint.
    stack->setSizeConstraint(QLayout::SetNoConstraint);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);
    stack->addWidget(makeHeader());
    chips_ = new FlowChips(model_, column);
    stack->addWidget(chips_);
    stack->addWidget(makeKeyboardPanel());
    stack->addWidget(makePalette());
    stack->addStretch(1);
    pageScroll_ = verticalScroll(column, this);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(pageScroll_, 1);
    page->addWidget(new Divider(Qt::Vertical, this));
    page->addWidget(makeInspectorColumn());

    connect(&model_, &AppModel::boardChanged, this, &KeysView::syncBoard);
    connect(&model_, &AppModel::selectionChanged, this, &KeysView::syncSelection);
    connect(&model_.activity(), &TypingActivity::typingChanged, this, &KeysView::syncTyping);
    connect(&model_.activity(), &TypingActivity::lastCodeChanged, this, &KeysView::syncTyping);
    // The signals tell only of later changes, so the page is filled once by hand. This has to
    // follow the make calls, as the sync methods use the pointers set there without a null check.
    syncBoard();
    syncTyping();
}

QWidget* KeysView::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(QStringLiteral("Keys"), TextStyle::title2, ColorRole::primaryText,
                                QFont::DemiBold));
    titles->addWidget(makeLabel(QStringLiteral("Click a key or pick a group. Shift-click to add "
                                               "keys. Keys light up as you type."),
                                TextStyle::caption, ColorRole::secondaryText));
    row->addLayout(titles, 1);
    row->addSpacing(8);

    // "Layout" and its menu, 200 points together.
    auto* picker = new QWidget;
    picker->setFixedWidth(200);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->addWidget(makeLabel(QStringLiteral("Layout"), TextStyle::body));
    layoutPicker_ = new PopUpMenu(picker);
    layoutPicker_->setAccessibleName(QStringLiteral("Layout"));
    layoutPicker_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The labels, the index a pick reports and the index syncBoard() sets all rest on the one
    // enumOptions table, so an entry's position identifies its layout.
    layoutPicker_->setLabels(enumOptions<LayoutID>().labels);
    pickerRow->addWidget(layoutPicker_, 1);
    row->addWidget(picker, 0, Qt::AlignTop);
    connect(layoutPicker_, &PopUpMenu::picked, this, [this](int index) {
        const LayoutID chosen = enumOptions<LayoutID>().at(index);
        model_.edit([chosen](Board& b) { b.layout = chosen; });
    });
    return header;
}

QWidget* KeysView::makeKeyboardPanel() {
    map_ = new KeyboardMap;
    connect(map_, &KeyboardMap::keysPicked, this, [this](const KeyboardMap::KeyCodes& codes) {
        model_.setSelection(KeySelection::keys(codes));
    });
    connect(map_, &KeyboardMap::soundDropped, this, [this](const QString& id, std::int64_t code) {
        model_.assignSound(id.toStdString(), code);
    });
    return new KeyboardPanel(map_);
}

QWidget* KeysView::makePalette() {
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(
        makeLabel(QStringLiteral("Sounds on this board · click one to select its keys, "
                                 "drag one onto a key to give it that sound"),
                  TextStyle::caption, ColorRole::secondaryText, QFont::DemiBold));
    paletteBox_ = new QWidget(box);
    palette_ = new FlowLayout(8, paletteBox_);
    newSound_ = new LinkButton(QStringLiteral("+ New sound"), TextStyle::body, paletteBox_);
    newSound_->setFixedHeight(28);
    palette_->addWidget(newSound_);
    connect(newSound_, &LinkButton::clicked, this,
            [this] { model_.duplicateSoundFromSelection(); });
    stack->addWidget(paletteBox_);
    return box;
}

QWidget* KeysView::makeInspectorColumn() {
    auto* column = new QWidget;
    column->setFixedWidth(inspectorWidth);
    column->setAutoFillBackground(true);
    QPalette colors = column->palette();
    colors.setColor(QPalette::Window, Theme::instance().color(ColorRole::windowBackground));
    column->setPalette(colors);
    // The palette holds a copy of the colour, not its role, so each change of appearance has to
    // write it again.
    connect(&Theme::instance(), &Theme::changed, column, [column] {
        QPalette p = column->palette();
        p.setColor(QPalette::Window, Theme::instance().color(ColorRole::windowBackground));
        column->setPalette(p);
    });

    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    inspectorSwitch_ = new Pill({QStringLiteral("Keys"), QStringLiteral("Board")}, column);
    inspectorSwitch_->setAccessibleName(QStringLiteral("Inspector"));
    inspectorSwitch_->setSelectedIndex(inspectorTab_);
    stack->addWidget(inspectorSwitch_);
    connect(inspectorSwitch_, &Pill::picked, this, &KeysView::setInspectorTab);
    inspectorScroll_ = verticalScroll(nullptr, column);
    stack->addWidget(inspectorScroll_, 1);
    showInspector();
    return column;
}

// Serves a click on the switch and a call from outside alike. The switch is set even when the tab
// is unchanged, so that it agrees with inspectorTab_; the early return then keeps the present
// inspector and its scroll position.
void KeysView::setInspectorTab(int tab) {
    inspectorSwitch_->setSelectedIndex(tab);
    if (tab == inspectorTab_) {
        return;
    }
    inspectorTab_ = tab;
    showInspector();
}

// Every tab but 0 gives the Board inspector. A pointer got from inspector() is good only until the
// next switch.
void KeysView::showInspector() {
    // The inspector shown is made anew; the scroll area deletes the one it held.
    if (inspectorTab_ == 0) {
        inspector_ = new KeysInspector(model_);
    } else {
        inspector_ = new BoardInspector(model_);
    }
    inspector_->setAutoFillBackground(false);
    // takeWidget() hands over ownership, which lets the deletion wait; setWidget() would delete a
    // widget still in place at once. On the first call, from makeInspectorColumn(), it returns
    // null.
    if (QWidget* old = inspectorScroll_->takeWidget()) {
        old->hide();
        old->deleteLater(); // the switch's click may still be on its way through it
    }
    inspectorScroll_->setWidget(inspector_);
}

void KeysView::syncBoard() {
    const Board& board = model_.board();
    layoutPicker_->setIndex(enumOptions<LayoutID>().indexOf(board.layout));
    // The qualified name is needed: inside a widget a plain layout() finds QWidget's member
    // instead of this function.
    map_->setKeyboard(tessul::layout(board.layout));
    map_->setColors(board);
    syncPalette();
    // An edit may also change which keys a selected sound covers, so the codes are asked for again
    // even when the buttons stay.
    syncSelection();
}

// Keeps the buttons while the board's sound ids are the same in the same order, so a new name or
// colour only rewrites their faces. Buttons a, b, c against sounds a, b, c, d differ in number and
// are all rebuilt; against a, c, b they differ at index 1, with the same result.
void KeysView::syncPalette() {
    const Board& board = model_.board();
    bool sameIDs = soundButtons_.size() == board.sounds.size();
    for (std::size_t i = 0; sameIDs && i < board.sounds.size(); ++i) {
        sameIDs = soundButtons_[i]->id() == board.sounds[i].id;
    }
    if (!sameIDs) {
        for (SoundButton* button : soundButtons_) {
            palette_->removeWidget(button);
            // Until its deferred deletion the button is still a child of paletteBox_ and would
            // show among the new ones.
            button->hide();
            button->deleteLater(); // a drag from it may be under way
        }
        soundButtons_.clear();
        palette_->removeWidget(newSound_);
        for (const SoundSpec& sound : board.sounds) {
            auto* button = new SoundButton(sound.id, paletteBox_);
            // The id is copied into the handler because sound refers to an element of the board's
            // list, which a later edit may move or remove.
            connect(button, &SoundButton::clicked, this,
                    [this, id = sound.id] { model_.setSelection(KeySelection::sound(id)); });
            palette_->addWidget(button);
            soundButtons_.push_back(button);
        }
        palette_->addWidget(newSound_);
    }
    for (std::size_t i = 0; i < board.sounds.size(); ++i) {
        const SoundSpec& sound = board.sounds[i];
        soundButtons_[i]->setSound(QString::fromStdString(sound.name), colorFromHex(sound.colorHex),
                                   model_.usage(sound.id));
    }
}

void KeysView::syncSelection() {
    const KeySelection& selection = model_.selection();
    const std::vector<std::int64_t> codes = model_.selectedKeys();
    // Stays empty unless keys were picked directly. The map thus gets the covered codes for every
    // kind of selection, but a key set only for that one.
    std::optional<KeyboardMap::KeyCodes> keySet;
    if (const auto* keys = std::get_if<KeySelection::Keys>(&selection.value)) {
        keySet = *keys;
    }
    map_->setSelection(KeyboardMap::KeyCodes(codes.begin(), codes.end()), keySet);
    // Null for any other kind of selection, which unmarks every button.
    const auto* sound = std::get_if<KeySelection::Sound>(&selection.value);
    for (SoundButton* button : soundButtons_) {
        button->setSelected(sound && sound->id == button->id());
    }
}

// Shared by both activity signals; it reads both values each time, so the map gets the current
// pair whichever signal comes first.
void KeysView::syncTyping() {
    map_->setTyping(model_.activity().lastCode(), model_.activity().typing());
}

} // namespace tessul
