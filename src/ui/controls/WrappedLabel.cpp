/*
 * A wrapping plain-text label that takes its text colour from a theme role, once when built and
 * again on each role or theme change.
 */
#include "ui/controls/WrappedLabel.h"

namespace tessul {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setFont(textFont(TextStyle::body));
    restyle();
    connect(&Theme::instance(), &Theme::changed, this, &WrappedLabel::restyle);
}

void WrappedLabel::setRole(ColorRole role) {
    role_ = role;
    restyle();
}

void WrappedLabel::restyle() {
    // Starts from the current palette, so the other colours stay.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Theme::instance().color(role_));
    setPalette(p);
}

} // namespace tessul
