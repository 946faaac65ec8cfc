// The application's own symbols, drawn as filled paths in a 20 × 20 box and tinted
// when painted, so that no icon theme is needed (many desktops and CI have none). One
// function per symbol name the views use; `named` finds them by that name.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>

#include <optional>
#include <string_view>

class QPainter;

namespace tessul::Symbols {

// The box every symbol is drawn in.
inline constexpr double box = 20.0;

QPainterPath playFill();                    // "play.fill"
QPainterPath checkmark();                   // "checkmark"
QPainterPath checkmarkCircleFill();         // "checkmark.circle.fill"
QPainterPath exclamationmarkTriangleFill(); // "exclamationmark.triangle.fill"
QPainterPath mic();                         // "mic"
QPainterPath micFill();                     // "mic.fill"
QPainterPath lockFill();                    // "lock.fill"
QPainterPath waveform();                    // "waveform"
QPainterPath speakerFill();                 // "speaker.fill"
QPainterPath speakerWave3Fill();            // "speaker.wave.3.fill"
QPainterPath headphones();                  // "headphones"
QPainterPath arrowUturnBackward();          // "arrow.uturn.backward"
QPainterPath squareAndArrowDown();          // "square.and.arrow.down"
QPainterPath doc();                         // "doc"
QPainterPath plus();                        // "plus"
QPainterPath ellipsisCircle();              // "ellipsis.circle"
QPainterPath arrowRight();                  // "arrow.right"
QPainterPath minusCircle();                 // "minus.circle"
QPainterPath trash();                       // "trash"

// The symbol of that name, or none.
std::optional<QPainterPath> named(std::string_view name);

// Fills `symbol` in `color`, scaled to the largest square centred in `target`.
void paint(QPainter& painter, const QPainterPath& symbol, const QRectF& target,
           const QColor& color);

// The symbol as a square picture `pixels` wide, sharp at `devicePixelRatio`.
QPixmap pixmap(const QPainterPath& symbol, int pixels, const QColor& color,
               double devicePixelRatio = 1.0);
// The symbol as an icon for buttons, with a dimmed form for their disabled state.
QIcon icon(const QPainterPath& symbol, const QColor& color, int pixels = 16);

} // namespace tessul::Symbols
