/*
 * Builds styled labels and swatch icons. The labels are made without a parent, so the caller must
 * place them in a layout or otherwise own them.
 */
#include "ui/studio/StudioLabels.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/HexColor.h"
#include "ui/controls/Swatch.h"

#include <QPainter>
#include <QPixmap>

namespace tessul {

ElidedLabel* makeLabel(const QString& text, TextStyle style, ColorRole role,
                       std::optional<QFont::Weight> weight) {
    auto* label = new ElidedLabel(text);
    label->setFont(weight ? textFont(style, *weight) : textFont(style));
    label->setRole(role);
    return label;
}

ElidedLabel* makeCaption(const QString& text) {
    return makeLabel(text, TextStyle::caption, ColorRole::secondaryText);
}

ElidedLabel* makeHeadline(const QString& text) {
    return makeLabel(text, TextStyle::headline);
}

QIcon swatchIcon(std::string_view hex, int edge) {
    // Twice the pixels at a ratio of 2, so painting still uses coordinates from 0 to edge.
    QPixmap picture(edge * 2, edge * 2);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    Swatch::paint(painter, QRectF(0, 0, edge, edge), colorFromHex(hex));
    // Ends painting before the pixmap is copied into the icon.
    painter.end();
    return QIcon(picture);
}

} // namespace tessul
