/*
 * Draws a palette tile and turns mouse events into either a click or a drag, never both for one
 * press. A left press stores its position; a move far enough from it starts the drag and clears
 * it, and a release that still finds it inside the tile emits the click. The mouse handlers do not
 * call the base class, so clicks by mouse come from the release handler here.
 */
#include "ui/studio/SoundButton.h"

#include "ui/controls/Swatch.h"
#include "ui/theme/Outline.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace tessul {

namespace {
constexpr int tileHeight = 28;
constexpr int sidePadding = 10;
constexpr int gap = 7;
constexpr double swatchEdge = 10;
constexpr double cornerRadius = 8;
} // namespace

SoundButton::SoundButton(std::string id, QWidget* parent)
    : QAbstractButton(parent), id_(std::move(id)) {
    setFont(systemFont(12));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void SoundButton::setSound(const QString& name, const QColor& color, std::int64_t keys) {
    if (name == name_ && color == color_ && keys == keys_) {
        return;
    }
    // The name and the count enter sizeHint, the colour does not, so a change of colour alone
    // repaints without a new layout.
    const bool resized = name != name_ || keys != keys_;
    name_ = name;
    color_ = color;
    keys_ = keys;
    setText(name_);
    if (resized) {
        updateGeometry();
    }
    update();
}

void SoundButton::setSelected(bool selected) {
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

QString SoundButton::countText() const {
    return QString::number(keys_);
}

QSize SoundButton::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    // A name 40 wide and a count 7 wide give 10 + 7 + 40 + 7 + 7 = 71, and with the padding and
    // the spare pixel a tile 92 wide.
    const int content = static_cast<int>(swatchEdge) + gap + m.horizontalAdvance(name_) + gap +
                        m.horizontalAdvance(countText());
    // A pixel to spare: eliding measures a little more strictly than the advance.
    return {content + 2 * sidePadding + 1, tileHeight};
}

void SoundButton::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.color(selected_ ? ColorRole::accent : ColorRole::controlBackground);
    if (selected_) {
        fill.setAlphaF(0.18f);
    }
    paintOutlined(painter, QRectF(rect()), cornerRadius, fill,
                  theme.color(selected_ ? ColorRole::accent : ColorRole::separator));

    const QFontMetrics m = fontMetrics();
    double x = sidePadding;
    Swatch::paint(painter, QRectF(x, (height() - swatchEdge) / 2, swatchEdge, swatchEdge), color_);
    x += swatchEdge + gap;

    const int countWidth = m.horizontalAdvance(countText());
    // In a tile 92 wide with a count 7 wide the name gets 92 - 27 - 7 - 7 - 10 = 41 pixels, one
    // more than its advance of 40, so it is not elided.
    const int nameWidth =
        std::max(0, width() - static_cast<int>(x) - gap - countWidth - sidePadding);
    painter.setPen(theme.color(ColorRole::primaryText));
    painter.drawText(QRectF(x, 0, nameWidth, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m.elidedText(name_, Qt::ElideRight, nameWidth));
    painter.setPen(theme.color(ColorRole::secondaryText));
    painter.drawText(QRectF(width() - sidePadding - countWidth, 0, countWidth + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, countText());
}

// The drag is a child of this button and takes ownership of the payload. Without a stored press
// the hot spot falls back to the middle of the tile.
QDrag* SoundButton::makeDrag() {
    auto* drag = new QDrag(this);
    auto* payload = new QMimeData;
    payload->setText(QString::fromStdString(id_));
    drag->setMimeData(payload);
    drag->setPixmap(grab());
    drag->setHotSpot(pressAt_.value_or(rect().center()));
    return drag;
}

void SoundButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressAt_ = event->position().toPoint();
    }
}

void SoundButton::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    if ((event->position().toPoint() - *pressAt_).manhattanLength() <
        QApplication::startDragDistance()) {
        return;
    }
    // Made before the press is cleared, because makeDrag reads the press for the hot spot.
    QDrag* drag = makeDrag();
    pressAt_.reset(); // the drag takes the release: no click follows
    drag->exec(Qt::CopyAction);
}

void SoundButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressAt_.has_value();
    pressAt_.reset();
    // A release outside the tile is no click, so a press can be abandoned by moving off it.
    if (wasPressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace tessul
