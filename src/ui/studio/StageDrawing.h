// A small picture of the listening stage (the keyboard as a bar, the listener below
// it, two dashed lines between them) that is also the control for the keyboard's
// distance: dragging the bar up or down reports a new distance, and assistive
// technologies read and step it. It never changes its own stage: the view writes the
// reported distance into the model and hands the stage back with setStage.
#pragma once

#include "core/StageSpec.h"
#include "ui/studio/StageGeometry.h"

#include <QWidget>

#include <optional>

namespace tessul {

class StageDrawing : public QWidget {
    Q_OBJECT
public:
    // A drag starts once the pointer has moved this far from the press on the bar.
    static constexpr double dragThreshold = 10;
    // The step of an assistive increment or decrement.
    static constexpr double accessibleStep = 0.1;

    explicit StageDrawing(QWidget* parent = nullptr);

    void setStage(const StageSpec& stage);
    const StageSpec& stage() const { return stage_; }
    StageGeometry currentGeometry() const;
    bool isDragging() const { return dragStart_.has_value(); }

    // "Keyboard 49 centimetres in front of you".
    QString spokenLabel() const;
    // Reports the distance one step nearer (-1) or farther (+1), clamped to 0 ... 1.
    void step(int direction);
    // Reports `distance` clamped to 0 ... 1 (an assistive technology setting it).
    void requestDistance(double distance);

    QSize sizeHint() const override { return {288, 120}; }
    QSize minimumSizeHint() const override { return {120, 120}; }

signals:
    // The user moved the keyboard to this distance.
    void distanceEdited(double distance);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void endDrag();

    StageSpec stage_;
    std::optional<QPointF> pressAt_;  // a press on the bar, not yet released
    std::optional<double> dragStart_; // the distance when the drag in progress began
};

} // namespace tessul
