// Toggle chips three to a row, whatever the width (the board's foams and mods). A
// click reports the chip's index; the view sets which chips are on from the model.
#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

namespace tessul {

class Chip;

class WrapChips : public QWidget {
    Q_OBJECT
public:
    static constexpr int perRow = 3;

    explicit WrapChips(const QStringList& titles, QWidget* parent = nullptr);

    void setOn(int index, bool on);
    bool isOn(int index) const;
    int count() const { return static_cast<int>(chips_.size()); }
    Chip* chip(int index) const { return chips_[static_cast<std::size_t>(index)]; }

signals:
    void toggled(int index);

private:
    std::vector<Chip*> chips_;
};

} // namespace tessul
