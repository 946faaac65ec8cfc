/*
 * Builds icons as filled outlines, so that painting one needs only a brush. Small helpers make
 * lines, arcs and basic shapes; the symbol functions turn lines into areas and then unite or
 * subtract them. Paths are built afresh at each call. For output, paint scales a path into a
 * target, pixmap runs paint on a transparent picture, and icon collects pixmaps for two states at
 * two pixel ratios.
 */
#include "ui/theme/Symbols.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <initializer_list>
#include <utility>

namespace tessul::Symbols {

namespace {

// Converts a line into the area a round pen would cover: a width of 1.5 reaches 0.75 to each side.
// The simplification merges overlaps where the outline crosses itself.
QPainterPath stroked(const QPainterPath& line, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

// The result stays open. Callers that want a closed shape call closeSubpath or repeat the first
// point.
QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) {
            p.moveTo(pt);
            first = false;
        } else {
            p.lineTo(pt);
        }
    }
    return p;
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath p;
    p.addEllipse(centre, radius, radius);
    return p;
}

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

QPainterPath united(std::initializer_list<QPainterPath> parts) {
    QPainterPath all;
    // Under the default odd-even rule, places covered by two parts would turn into holes.
    all.setFillRule(Qt::WindingFill);
    for (const QPainterPath& part : parts) {
        all.addPath(part);
    }
    return all.simplified();
}

QPainterPath checkLine() {
    return polyline({{5.6, 10.4}, {8.6, 13.4}, {14.4, 6.8}});
}

// A microphone's stand: the cradle under the capsule, the stem and the foot.
QPainterPath micStand() {
    QPainterPath cradle;
    cradle.moveTo(4.5, 9.5);
    cradle.cubicTo(4.5, 17.0, 15.5, 17.0, 15.5, 9.5);
    return united({stroked(cradle, 1.5), stroked(polyline({{10, 15.2}, {10, 18.2}}), 1.5),
                   stroked(polyline({{7, 18.2}, {13, 18.2}}), 1.5)});
}

// The shape is 7.5 wide from `left`, plus 0.5 of rounded edge on each side. Starting at 1.0 rather
// than 4.5 leaves room for sound waves on the right.
QPainterPath speakerBody(double left) {
    QPainterPath p;
    p.moveTo(left, 7.5);
    p.lineTo(left + 3, 7.5);
    p.lineTo(left + 7.5, 3.5);
    p.lineTo(left + 7.5, 16.5);
    p.lineTo(left + 3, 12.5);
    p.lineTo(left, 12.5);
    p.closeSubpath();
    // The stroke covers only the border, so the shape itself is united with it to fill the inside.
    return stroked(p, 1.0).united(p);
}

QPainterPath arc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    QPainterPath p;
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc. Angles run counter-clockwise from three o'clock.
    p.arcMoveTo(r, startDegrees);
    p.arcTo(r, startDegrees, sweepDegrees);
    return p;
}

} // namespace

QPainterPath playFill() {
    QPainterPath p = polyline({{6.5, 4.5}, {15.5, 10}, {6.5, 15.5}});
    p.closeSubpath();
    // The stroke rounds the corners and grows the triangle by 0.8 all round.
    return stroked(p, 1.6).united(p);
}

QPainterPath checkmark() {
    return stroked(polyline({{4, 10.5}, {8, 14.5}, {16, 5.5}}), 2.2);
}

QPainterPath checkmarkCircleFill() {
    // The tick is cut out of the disc, so whatever lies behind the symbol shows through it.
    return circle({10, 10}, 8.5).subtracted(stroked(checkLine(), 1.9));
}

QPainterPath exclamationmarkTriangleFill() {
    QPainterPath triangle = polyline({{10, 3}, {17.8, 16.6}, {2.2, 16.6}});
    triangle.closeSubpath();
    // Growing the triangle by 1.1 puts its tip at 1.9 and its base at 17.7, still inside the box.
    triangle = stroked(triangle, 2.2).united(triangle);
    const QPainterPath mark =
        united({roundedRect({9.0, 7.0, 2.0, 5.6}, 1.0), circle({10, 14.4}, 1.1)});
    return triangle.subtracted(mark);
}

QPainterPath mic() {
    return united({stroked(roundedRect({7.0, 2.2, 6.0, 10.6}, 3.0), 1.5), micStand()});
}

QPainterPath micFill() {
    return united({roundedRect({6.6, 1.8, 6.8, 11.4}, 3.4), micStand()});
}

QPainterPath lockFill() {
    QPainterPath shackle;
    shackle.moveTo(6.6, 9.5);
    shackle.lineTo(6.6, 6.4);
    // The negative sweep runs clockwise over the top, from the left leg at (6.6, 6.4) to the right
    // one at (13.4, 6.4), where the last line starts.
    shackle.arcTo(QRectF(6.6, 3.0, 6.8, 6.8), 180, -180);
    shackle.lineTo(13.4, 9.5);
    return united({roundedRect({4.0, 9.0, 12.0, 9.0}, 2.0), stroked(shackle, 1.8)});
}

QPainterPath waveform() {
    // Each pair is a bar's x and its height, centred on y = 10. The bar {8.5, 14} runs from 3 to
    // 17, and the round caps add 0.85 at each end.
    const std::pair<double, double> bars[] = {{2.5, 3},   {5.5, 8},  {8.5, 14},
                                              {11.5, 10}, {14.5, 6}, {17.5, 3}};
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    for (const auto& [x, height] : bars) {
        all.addPath(stroked(polyline({{x, 10 - height / 2}, {x, 10 + height / 2}}), 1.7));
    }
    return all.simplified();
}

QPainterPath speakerFill() {
    return speakerBody(4.5);
}

QPainterPath speakerWave3Fill() {
    QPainterPath all = speakerBody(1.0);
    all.setFillRule(Qt::WindingFill);
    // Sweeping 84 degrees from -42 keeps the arcs symmetrical about the horizontal. The outermost
    // reaches 9 + 8.4 + 0.7 = 18.1, within the box.
    for (double radius : {3.2, 5.8, 8.4}) {
        all.addPath(stroked(arc({9.0, 10}, radius, -42, 84), 1.4));
    }
    return all.simplified();
}

QPainterPath headphones() {
    QPainterPath band;
    band.moveTo(3.4, 13);
    band.lineTo(3.4, 10);
    // As in lockFill, a clockwise half circle joins the two sides, here from (3.4, 10) to (16.6,
    // 10).
    band.arcTo(QRectF(3.4, 3.4, 13.2, 13.2), 180, -180);
    band.lineTo(16.6, 13);
    return united({stroked(band, 1.6), roundedRect({2.0, 11.2, 4.2, 6.6}, 1.6),
                   roundedRect({13.8, 11.2, 4.2, 6.6}, 1.6)});
}

QPainterPath arrowUturnBackward() {
    QPainterPath turn;
    turn.moveTo(4.5, 7.5);
    turn.lineTo(11.5, 7.5);
    turn.cubicTo(17.6, 7.5, 17.6, 16.5, 11.5, 16.5);
    turn.lineTo(8.5, 16.5);
    return united({stroked(turn, 1.7), stroked(polyline({{8, 4}, {4.5, 7.5}, {8, 11}}), 1.7)});
}

QPainterPath squareAndArrowDown() {
    // The outline is left open at the top between x = 6.5 and 13.5, where the arrow passes
    // through.
    const QPainterPath tray =
        polyline({{6.5, 7.5}, {4, 7.5}, {4, 18}, {16, 18}, {16, 7.5}, {13.5, 7.5}});
    return united({stroked(tray, 1.5), stroked(polyline({{10, 2}, {10, 12.5}}), 1.6),
                   stroked(polyline({{6.6, 9.2}, {10, 12.6}, {13.4, 9.2}}), 1.6)});
}

QPainterPath doc() {
    QPainterPath page = polyline({{11.5, 2}, {5, 2}, {5, 18}, {15.5, 18}, {15.5, 6}, {11.5, 2}});
    return united({stroked(page, 1.5), stroked(polyline({{11.5, 2}, {11.5, 6}, {15.5, 6}}), 1.5)});
}

QPainterPath plus() {
    return united({stroked(polyline({{10, 3.5}, {10, 16.5}}), 2.0),
                   stroked(polyline({{3.5, 10}, {16.5, 10}}), 2.0)});
}

QPainterPath ellipsisCircle() {
    return united({stroked(circle({10, 10}, 8.2), 1.5), circle({6.2, 10}, 1.25),
                   circle({10, 10}, 1.25), circle({13.8, 10}, 1.25)});
}

QPainterPath arrowRight() {
    return united({stroked(polyline({{3, 10}, {16, 10}}), 1.8),
                   stroked(polyline({{11, 5}, {16, 10}, {11, 15}}), 1.8)});
}

QPainterPath minusCircle() {
    return united(
        {stroked(circle({10, 10}, 8.2), 1.5), stroked(polyline({{6, 10}, {14, 10}}), 1.6)});
}

QPainterPath trash() {
    return united({stroked(polyline({{3, 5}, {17, 5}}), 1.5),
                   stroked(polyline({{7.8, 5}, {7.8, 2.8}, {12.2, 2.8}, {12.2, 5}}), 1.3),
                   stroked(polyline({{4.8, 5}, {5.8, 18}, {14.2, 18}, {15.2, 5}}), 1.5),
                   stroked(polyline({{8.4, 8.2}, {8.6, 14.8}}), 1.2),
                   stroked(polyline({{11.6, 8.2}, {11.4, 14.8}}), 1.2)});
}

std::optional<QPainterPath> named(std::string_view name) {
    using Maker = QPainterPath (*)();
    // A symbol can be found by name only if it has a row here. The rows hold functions, so a
    // lookup builds just the path it matched; names must match exactly, including case.
    static const std::pair<std::string_view, Maker> table[] = {
        {"play.fill", playFill},
        {"checkmark", checkmark},
        {"checkmark.circle.fill", checkmarkCircleFill},
        {"exclamationmark.triangle.fill", exclamationmarkTriangleFill},
        {"mic", mic},
        {"mic.fill", micFill},
        {"lock.fill", lockFill},
        {"waveform", waveform},
        {"speaker.fill", speakerFill},
        {"speaker.wave.3.fill", speakerWave3Fill},
        {"headphones", headphones},
        {"arrow.uturn.backward", arrowUturnBackward},
        {"square.and.arrow.down", squareAndArrowDown},
        {"doc", doc},
        {"plus", plus},
        {"ellipsis.circle", ellipsisCircle},
        {"arrow.right", arrowRight},
        {"minus.circle", minusCircle},
        {"trash", trash},
    };
    for (const auto& [symbolName, make] : table) {
        if (symbolName == name) {
            return make();
        }
    }
    return std::nullopt;
}

void paint(QPainter& painter, const QPainterPath& symbol, const QRectF& target,
           const QColor& color) {
    // A 40 × 20 target at the origin gives a side of 20, so the symbol is moved 10 to the right
    // and drawn at scale 1. An empty target draws nothing.
    const double side = qMin(target.width(), target.height());
    if (side <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.center().x() - side / 2, target.center().y() - side / 2);
    painter.scale(side / box, side / box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(symbol);
    painter.restore();
}

QPixmap pixmap(const QPainterPath& symbol, int pixels, const QColor& color,
               double devicePixelRatio) {
    // At 16 pixels and a ratio of 2 the bitmap is 32 wide, but once the ratio is set the painter
    // still works in 16 × 16 units. The transparent fill is needed because a new pixmap's contents
    // are undefined.
    QPixmap out(qRound(pixels * devicePixelRatio), qRound(pixels * devicePixelRatio));
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    paint(painter, symbol, QRectF(0, 0, pixels, pixels), color);
    return out;
}

QIcon icon(const QPainterPath& symbol, const QColor& color, int pixels) {
    QIcon out;
    for (double ratio : {1.0, 2.0}) {
        out.addPixmap(pixmap(symbol, pixels, color, ratio), QIcon::Normal);
        QColor dimmed = color;
        // The dimming multiplies the colour's own alpha, so a colour at 0.85 drops to about 0.30.
        dimmed.setAlphaF(color.alphaF() * 0.35f);
        out.addPixmap(pixmap(symbol, pixels, dimmed, ratio), QIcon::Disabled);
    }
    return out;
}

} // namespace tessul::Symbols
