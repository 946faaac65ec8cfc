#include "ui/controls/Pill.h"

#include "ui/theme/TextStyle.h"
#include "ui/theme/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <vector>

namespace tessul {

namespace {
constexpr double padding = 2;
constexpr double spacing = 2;
constexpr double segmentHeight = 24;
constexpr double textMargin = 8; // at each side of a segment's text, for the size hint

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(static_cast<float>(static_cast<double>(c.alphaF()) * alpha));
    return c;
}

// One segment, announced as a radio button with its label, checked while selected; a
// press picks it as a click does.
class SegmentAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentAccessible(Pill* pill, int index) : pill_(pill), index_(index) {}

    bool isValid() const override { return live() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const Pill* pill = live();
        return pill ? pill->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(pill_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const Pill* pill = live();
        return t == QAccessible::Name && pill ? pill->labels().at(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const Pill* pill = live();
        if (!pill) {
            return {};
        }
        const QRect local = pill->segmentRect(index_).toAlignedRect();
        return QRect(pill->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const Pill* pill = live();
        if (!pill) {
            s.invalid = true;
            return s;
        }
        s.invisible = !pill->isVisible();
        s.disabled = !pill->isEnabled();
        s.checkable = true;
        s.checked = pill->selectedIndex() == index_;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        Pill* pill = live();
        if (name == pressAction() && pill && pill->isEnabled()) {
            emit pill->picked(index_);
        }
    }

private:
    // The pill while it lives and still has this segment; else null.
    Pill* live() const {
        Pill* pill = pill_.data();
        return pill && index_ < pill->labels().size() ? pill : nullptr;
    }

    QPointer<Pill> pill_;
    int index_;
};

// The pill as a group of its segments.
class PillAccessible : public QAccessibleWidget {
public:
    explicit PillAccessible(Pill* pill) : QAccessibleWidget(pill, QAccessible::Grouping) {}
    ~PillAccessible() override {
        for (QAccessible::Id id : segments_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return static_cast<int>(pill()->labels().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Made once per index and kept, so that each segment has one identity.
        while (static_cast<int>(segments_.size()) <= index) {
            auto* segment = new SegmentAccessible(pill(), static_cast<int>(segments_.size()));
            segments_.push_back(QAccessible::registerAccessibleInterface(segment));
        }
        return QAccessible::accessibleInterface(segments_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
            if (QAccessible::accessibleInterface(segments_[static_cast<std::size_t>(i)]) == child) {
                return i < childCount() ? i : -1;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(x, y)) {
                return child(i);
            }
        }
        return nullptr;
    }

private:
    Pill* pill() const { return static_cast<Pill*>(widget()); }

    mutable std::vector<QAccessible::Id> segments_;
};

QAccessibleInterface* pillAccessible(const QString&, QObject* object) {
    if (auto* pill = qobject_cast<Pill*>(object)) {
        return new PillAccessible(pill);
    }
    return nullptr;
}

// Tells assistive technology that segment `index` was selected or let go.
void notifySegment(Pill* pill, int index) {
    if (index < 0 || index >= pill->labels().size()) {
        return;
    }
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(pill, changed);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}
} // namespace

Pill::Pill(const QStringList& labels, QWidget* parent) : QWidget(parent), labels_(labels) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pillAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
    setFont(systemFont(12));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Pill::setLabels(const QStringList& labels) {
    if (labels == labels_) {
        return;
    }
    labels_ = labels;
    QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
    updateGeometry();
    update();
}

void Pill::setSelectedIndex(int index) {
    if (index == selected_) {
        return;
    }
    const int was = selected_;
    selected_ = index;
    notifySegment(this, was);
    notifySegment(this, selected_);
    update();
}

QRectF Pill::segmentRect(int index) const {
    const qsizetype n = labels_.size();
    // With no labels every index ends here, which also keeps the division by n below from meeting
    // zero.
    if (index < 0 || index >= n) {
        return {};
    }
    const QRectF inner = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    // The gaps come off first and the rest is shared equally: three labels in a width of 98 give
    // (94 - 4) / 3 = 30, with left edges at 2, 34 and 66.
    const double width =
        (inner.width() - spacing * static_cast<double>(n - 1)) / static_cast<double>(n);
    const double top = inner.top() + (inner.height() - qMax(segmentHeight, inner.height())) / 2;
    return {inner.left() + index * (width + spacing), top, width,
            qMax(segmentHeight, inner.height())};
}

QSize Pill::sizeHint() const {
    const QFontMetrics m = fontMetrics();
    double widest = 0;
    for (const QString& text : labels_) {
        widest = qMax(widest, static_cast<double>(m.horizontalAdvance(text)));
    }
    const double n = static_cast<double>(labels_.size());
    // Every segment gets the widest label's room, as they share one width: three labels, the
    // widest 40, ask for 3 * 56 + 2 * 2 + 4 = 176. The qMax keeps an empty list from subtracting a
    // gap.
    const double width = n * (widest + 2 * textMargin) + qMax(0.0, n - 1) * spacing + 2 * padding;
    return {qCeil(width), qCeil(segmentHeight + 2 * padding)};
}

QSize Pill::minimumSizeHint() const {
    // The width leaves out the text, so a layout may squeeze the pill; paintEvent() then elides
    // the labels.
    return {qCeil(2 * padding), qCeil(segmentHeight + 2 * padding)};
}

int Pill::segmentAt(const QPointF& point) const {
    for (int i = 0; i < labels_.size(); ++i) {
        if (segmentRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void Pill::mousePressEvent(QMouseEvent* event) {
    // A press in a gap or with another button stores -1, which no release can match.
    pressed_ = event->button() == Qt::LeftButton ? segmentAt(event->position()) : -1;
    event->accept();
}

void Pill::mouseReleaseEvent(QMouseEvent* event) {
    const int released = segmentAt(event->position());
    const bool click = event->button() == Qt::LeftButton && released >= 0 && released == pressed_;
    pressed_ = -1;
    event->accept();
    if (click) {
        emit picked(released);
    }
}

void Pill::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(theme.color(ColorRole::quaternaryLabel), 0.5));
    painter.drawRoundedRect(rect(), 8, 8);

    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool selected = i == selected_;
        if (selected) {
            // A soft shadow half a point below, then the raised segment.
            painter.setBrush(QColor(0, 0, 0, 38));
            painter.drawRoundedRect(segment.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5), 6.5,
                                    6.5);
            painter.setBrush(withAlpha(theme.color(ColorRole::control), 0.9));
            painter.drawRoundedRect(segment, 6, 6);
        }
        painter.setPen(theme.color(selected ? ColorRole::primaryText : ColorRole::secondaryText));
        const QString text = fontMetrics().elidedText(labels_[i], Qt::ElideRight,
                                                      qMax(0, qFloor(segment.width()) - 4));
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, text);
        // The next segment's shapes must be filled without an outline, so the text pen is dropped
        // again.
        painter.setPen(Qt::NoPen);
    }
}

} // namespace tessul
