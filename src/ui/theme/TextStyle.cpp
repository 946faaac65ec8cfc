/*
 * Looks up a style's pixel size and weight in one table and applies them to a copy of the
 * application font, whose family and other attributes carry over.
 */
#include "ui/theme/TextStyle.h"

#include <QGuiApplication>

namespace tessul {

namespace {

struct StyleEntry {
    int pixels;
    QFont::Weight weight;
};

StyleEntry entry(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return {26, QFont::Normal};
    case TextStyle::title:
        return {22, QFont::Normal};
    case TextStyle::title2:
        return {17, QFont::Normal};
    case TextStyle::title3:
        return {15, QFont::Normal};
    case TextStyle::headline:
        return {13, QFont::Bold};
    case TextStyle::body:
        return {13, QFont::Normal};
    case TextStyle::callout:
        return {12, QFont::Normal};
    case TextStyle::subheadline:
        return {11, QFont::Normal};
    case TextStyle::footnote:
        return {11, QFont::Normal};
    case TextStyle::caption:
        return {11, QFont::Normal};
    case TextStyle::caption2:
        return {10, QFont::Normal};
    }
    // Reached only by a value outside the enumeration, which is treated like body.
    return {13, QFont::Normal};
}

} // namespace

QFont textFont(TextStyle style) {
    const StyleEntry e = entry(style);
    return systemFont(e.pixels, e.weight);
}

// Only the size comes from the table here; the style's own weight is ignored, so a headline can be
// made lighter than bold.
QFont textFont(TextStyle style, QFont::Weight weight) {
    return systemFont(entry(style).pixels, weight);
}

QFont systemFont(double pixels, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    // Qt does not accept a pixel size of zero or less, hence the floor of 1. Fractions are
    // rounded, so 12.5 becomes 13.
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setWeight(weight);
    return font;
}

} // namespace tessul
