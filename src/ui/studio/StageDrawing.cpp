/*
 * Paints the stage and turns drags and assistive requests into distanceEdited signals. Press, move
 * and release share two optionals: the press position, and the distance at which the drag began,
 * set once the threshold is passed. The drawing's own distance changes only in setStage, so the
 * owner must hand the reported value back for the bar to move. Hit testing and painting take their
 * rectangles from the same geometry, so the bar is grabbed where it is drawn.
 */
#include "ui/studio/StageDrawing.h"

#include "ui/theme/NumberText.h"
#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessul {

namespace {

// The whole drawing is one adjustable element: its label carries the distance in
// centimetres, and increments and decrements step it.
class StageAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit StageAccessible(StageDrawing* drawing)
        : QAccessibleWidget(drawing, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            // The value interface is the second base class and lies at another address than the
            // first, so the cast must come before the conversion to void*.
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return drawing()->spokenLabel();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override {
        if (name == increaseAction()) {
            drawing()->step(+1);
        } else if (name == decreaseAction()) {
            drawing()->step(-1);
        }
    }

    QVariant currentValue() const override { return drawing()->stage().distance; }
    // A value that does not convert to a number arrives as 0, and requestDistance clamps the rest.
    // The drawing reports the request and waits for setStage.
    void setCurrentValue(const QVariant& value) override {
        drawing()->requestDistance(value.toDouble());
    }
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return StageDrawing::accessibleStep; }

private:
    // The cast holds because the constructor accepts nothing but a StageDrawing.
    StageDrawing* drawing() const { return static_cast<StageDrawing*>(widget()); }
};

// Qt asks the factory about objects of other classes too; null leaves those to the other
// factories.
QAccessibleInterface* stageAccessible(const QString&, QObject* object) {
    if (auto* drawing = qobject_cast<StageDrawing*>(object)) {
        return new StageAccessible(drawing);
    }
    return nullptr;
}

} // namespace

StageDrawing::StageDrawing(QWidget* parent) : QWidget(parent) {
    // The static is initialised once per process, so the factory is installed once however many
    // drawings are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(stageAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // for the hand over the bar
}

void StageDrawing::setStage(const StageSpec& stage) {
    if (stage == stage_) {
        return;
    }
    // Compared before the stage is overwritten, and announced after, so that an assistive client
    // reading the value on the event gets the new one.
    const bool moved = stage.distance != stage_.distance;
    stage_ = stage;
    if (moved) {
        QAccessibleValueChangeEvent event(this, stage_.distance);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

StageGeometry StageDrawing::currentGeometry() const {
    return stageGeometry(stage_, width(), height());
}

QString StageDrawing::spokenLabel() const {
    return cText("Keyboard %lld centimetres in front of you", stageCentimetres(stage_.distance));
}

void StageDrawing::step(int direction) {
    // From 0.95 a step of +1 asks for 1.05 and reports 1; from 1 it reports nothing, because the
    // clamped value is the current one.
    requestDistance(stage_.distance + direction * accessibleStep);
}

void StageDrawing::requestDistance(double distance) {
    const double clamped = std::clamp(distance, 0.0, 1.0);
    if (clamped != stage_.distance) {
        emit distanceEdited(clamped);
    }
}

void StageDrawing::mousePressEvent(QMouseEvent* event) {
    // Only the bar starts a drag; the background, lines and listener do not.
    if (event->button() == Qt::LeftButton &&
        currentGeometry().keyboard.contains(event->position())) {
        pressAt_ = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    // An ignored press goes on to the parent widget.
    event->ignore();
}

void StageDrawing::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_) {
        if (currentGeometry().keyboard.contains(event->position())) {
            setCursor(Qt::OpenHandCursor);
        } else {
            unsetCursor();
        }
        return;
    }
    // Measured from the press, not from the previous move, so the first report already includes
    // the distance covered below the threshold.
    const QPointF translation = event->position() - *pressAt_;
    if (!dragStart_) {
        if (std::hypot(translation.x(), translation.y()) < dragThreshold) {
            return;
        }
        // Held fixed for the whole drag: each move is computed from this start and the full
        // translation, so the stages handed back in between do not add up. With a height of 120, a
        // start of 0.5 and a pointer 12 points up, the result is 0.5 + 12 / 30 = 0.9.
        dragStart_ = stage_.distance;
    }
    if (const auto distance = draggedDistance(*dragStart_, translation.y(), height())) {
        if (*distance != stage_.distance) {
            emit distanceEdited(*distance);
        }
    }
}

void StageDrawing::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        endDrag();
    }
}

// Both optionals are cleared together, so the next drag needs a new press and a new start. The
// open hand returns with the next move over the bar.
void StageDrawing::endDrag() {
    pressAt_.reset();
    dragStart_.reset();
    unsetCursor();
}

void StageDrawing::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    const StageGeometry g = currentGeometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(ColorRole::controlBackground));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);

    // Qt measures dashes in pen widths: 4 on and 3 off in points.
    constexpr double lineWidth = 1.5;
    // Flat caps keep the dashes at their length; Qt's default square caps would lengthen each by a
    // pen width and narrow the gaps.
    QPen dashed(theme.color(ColorRole::accent), lineWidth, Qt::CustomDashLine, Qt::FlatCap,
                Qt::MiterJoin);
    dashed.setMiterLimit(10);
    dashed.setDashPattern({4 / lineWidth, 3 / lineWidth});
    dashed.setDashOffset(0);
    painter.setPen(dashed);
    painter.drawLine(g.leftLine);
    painter.drawLine(g.rightLine);

    const QFont small = systemFont(9);
    painter.setFont(small);
    // The bar's border lies inside its edge.
    const QRectF bar =
        g.keyboard.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.setBrush(theme.color(ColorRole::windowBackground));
    painter.setPen(QPen(theme.color(ColorRole::accent), lineWidth));
    // The stroke is centred on its path, so a path radius of 4.25 gives the outer edge a radius of
    // 5.
    painter.drawRoundedRect(bar, 5 - lineWidth / 2, 5 - lineWidth / 2);
    painter.setPen(theme.color(ColorRole::primaryText));
    painter.drawText(g.keyboard, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Keyboard"));

    const double radius = g.listenerDiameter / 2;
    const QRectF listener(g.listener - QPointF(radius, radius),
                          QSizeF(g.listenerDiameter, g.listenerDiameter));
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(ColorRole::quaternaryLabel));
    painter.drawEllipse(listener);
    painter.setPen(theme.color(ColorRole::primaryText));
    painter.drawText(listener, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("You"));
}

} // namespace tessul
