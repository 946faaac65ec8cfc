#include "ui/studio/KeyCap.h"

#include "ui/studio/KeyCapRects.h"
#include "ui/theme/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessul {

namespace {

// A cap is announced as a button with its label, and as selected when it is.
class KeyCapAccessible : public QAccessibleWidget {
public:
    explicit KeyCapAccessible(KeyCap* cap) : QAccessibleWidget(cap, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return cap()->spokenLabel();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = cap()->isSelected();
        return s;
    }

    // Pressing is the one action offered, and doAction() ignores other names.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // click() does not pass through mouseReleaseEvent(), so tapped goes out with no
            // modifiers.
            cap()->click();
        }
    }

private:
    KeyCap* cap() const { return static_cast<KeyCap*>(widget()); }
};

// Qt counts a list of addresses as text too; a cap takes only real plain text.
bool carriesText(const QMimeData* mime) {
    return mime->hasFormat(QStringLiteral("text/plain"));
}

// Qt asks the factory about objects of other kinds too; null leaves them to the other factories.
QAccessibleInterface* keyCapAccessible(const QString&, QObject* object) {
    if (auto* cap = qobject_cast<KeyCap*>(object)) {
        return new KeyCapAccessible(cap);
    }
    return nullptr;
}

// A rounded rectangle whose stroke of `width` lies inside `rect`.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& color,
                  double width) {
    // Qt centres a stroke on its path, so the path moves inwards by half the pen: a width of 2 on
    // a rectangle from 0 to 40 is drawn along 1 to 39. The radius shrinks by the same half to keep
    // the corners parallel to the cap's.
    const double half = width / 2;
    const QRectF inset = rect.adjusted(half, half, -half, -half);
    if (inset.width() <= 0 || inset.height() <= 0) {
        return;
    }
    const double r = std::max(0.0, radius - half);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawRoundedRect(inset, r, r);
}

// The power key's legend, drawn when the font has no glyph for it (most Linux fonts
// lack U+23FB): a ring open at the top with a bar through the opening.
constexpr char32_t powerSign = 0x23FB;

void drawPowerSign(QPainter& painter, const QRectF& box, double pixels, const QColor& color) {
    const double radius = 0.36 * pixels;
    const QPointF centre = box.center() + QPointF(0, 0.05 * pixels);
    const QRectF ring(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QPen pen(color, std::max(1.0, 0.1 * pixels), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Angles run anticlockwise from three o'clock: starting at 120° and sweeping 300° ends at 60°,
    // which leaves a gap of 60° centred on the top.
    painter.drawArc(ring, 120 * 16, 300 * 16); // Qt counts in sixteenths of a degree
    // At 1.2 radii the bar reaches a little beyond the ring through the gap.
    painter.drawLine(centre, centre - QPointF(0, 1.2 * radius));
}

} // namespace

KeyCap::KeyCap(LayoutKey key, QWidget* parent) : QAbstractButton(parent), key_(std::move(key)) {
    // A static local runs its initialiser once, so the first cap installs the factory for all of
    // them.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(keyCapAccessible);
        return true;
    }();
    (void)factoryInstalled;
    // Clicking a cap leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setText(QString::fromStdString(key_.label));
    setAccessibleName(spokenLabel());
    connect(this, &QAbstractButton::clicked, this, [this] { emit tapped(modifiers_); });
}

void KeyCap::place(const QRectF& rect, double unit) {
    // Aligning grows outwards to whole pixels: a rectangle from 10.3 to 46.8 gives a widget from
    // 10 to 47. The exact rectangle is kept in rect_ for drawing, and is set before the geometry
    // so that a repaint finds it.
    const QRect pixels = rect.toAlignedRect();
    rect_ = rect;
    unit_ = unit;
    if (pixels == geometry()) {
        update(); // the fraction inside the same pixels may have moved
    } else {
        setGeometry(pixels);
    }
}

void KeyCap::setColor(std::optional<QColor> color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void KeyCap::setSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    // The new value is stored before the event is sent, because the event says only which state
    // changed and a listener reads the value back through state().
    selected_ = selected;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

void KeyCap::setLit(bool lit) {
    if (lit == lit_) {
        return;
    }
    lit_ = lit;
    update();
}

void KeyCap::setTargeted(bool targeted) {
    if (targeted == targeted_) {
        return;
    }
    targeted_ = targeted;
    update();
}

QString KeyCap::spokenLabel() const {
    return key_.label.empty() ? QStringLiteral("space bar") : QString::fromStdString(key_.label);
}

void KeyCap::mouseReleaseEvent(QMouseEvent* event) {
    // The click is emitted from inside the base class's release handling.
    modifiers_ = event->modifiers();
    QAbstractButton::mouseReleaseEvent(event);
    // Cleared so that a later click made without the mouse does not report the modifiers of this
    // one.
    modifiers_ = {};
}

void KeyCap::dragEnterEvent(QDragEnterEvent* event) {
    if (!carriesText(event->mimeData())) {
        event->ignore();
        return;
    }
    // Accepting the enter is what makes the later leave or drop arrive, and each of those takes
    // the highlight off again.
    event->acceptProposedAction();
    setTargeted(true);
}

void KeyCap::dragLeaveEvent(QDragLeaveEvent*) {
    setTargeted(false);
}

void KeyCap::dropEvent(QDropEvent* event) {
    // A drop is not followed by a leave event, so the highlight has to go here, whether or not the
    // text is taken.
    setTargeted(false);
    if (!carriesText(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit textDropped(event->mimeData()->text());
}

void KeyCap::paintEvent(QPaintEvent*) {
    if (unit_ <= 0 || rect_.isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The size is in device pixels, and the offset is the fraction lost by aligning: a cap at 10.3
    // in a widget at 10 has 0.3. Whatever else draw() comes to depend on must join Look, or an
    // outdated picture would be kept. The light is left out because it picks the slot instead.
    const Look look{size() * ratio, ratio,     rect_.topLeft() - QPointF(pos()), unit_, color_,
                    selected_,      targeted_, Theme::instance().appearance()};
    std::optional<Picture>& picture = pictures_[lit_ ? 1 : 0];
    if (!picture || !(picture->look == look)) {
        QPixmap pixmap(look.pixels);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the rectangle from the parent's coordinates into the widget's own.
        draw(painter, rect_.translated(-QPointF(pos())));
        // The painter must let go of the pixmap before it is moved into the cache.
        painter.end();
        picture = Picture{look, std::move(pixmap)};
    }
    QPainter(this).drawPixmap(0, 0, picture->pixmap);
}

void KeyCap::draw(QPainter& painter, const QRectF& cap) const {
    const Theme& theme = Theme::instance();
    const double radius = 0.14 * unit_;

    QColor face = theme.color(ColorRole::windowBackground);
    if (selected_ || targeted_) {
        face = theme.color(ColorRole::accent);
        face.setAlphaF(0.22f);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawRoundedRect(cap, radius, radius);

    if (selected_) {
        strokeInside(painter, cap, radius, theme.color(ColorRole::accent), 1.5);
    } else if (targeted_) {
        strokeInside(painter, cap, radius, theme.color(ColorRole::accent), 1);
    } else {
        strokeInside(painter, cap, radius, theme.color(ColorRole::separator), 1);
    }

    // The colour bar: a capsule lifted off the bottom edge, as wide as the cap less the
    // corners.
    const double barHeight = std::max(2.5, 0.07 * unit_);
    const QRectF bar(cap.left() + radius, cap.bottom() - 0.09 * unit_ - barHeight,
                     cap.width() - 2 * radius, barHeight);

    if (!key_.label.empty()) {
        const KeyLabelPlace label = keyLabelPlace(text(), cap, unit_);
        const QColor ink = theme.color(ColorRole::primaryText);
        if (text() == QString::fromUcs4(&powerSign, 1) &&
            !QFontMetricsF(label.font).inFontUcs4(powerSign)) {
            drawPowerSign(painter, label.box, label.font.pixelSize(), ink);
        } else {
            painter.setFont(label.font);
            painter.setPen(ink);
            painter.drawText(label.line, Qt::AlignCenter | Qt::TextSingleLine, label.shown);
        }
    }

    if (color_ && bar.width() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*color_);
        painter.drawRoundedRect(bar, barHeight / 2, barHeight / 2);
    }

    if (lit_) {
        QColor ring = theme.color(ColorRole::primaryText);
        ring.setAlphaF(ring.alphaF() * 0.9f);
        strokeInside(painter, cap, radius, ring, 2);
    }
}

} // namespace tessul
