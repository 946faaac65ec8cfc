// The ten chips above the key map that select every key, a key group or the
// stabilised keys, wrapped to the width they are given. A chip is on while the
// model's selection is exactly its own.
#pragma once

#include "app/KeySelection.h"

#include <QString>
#include <QWidget>

#include <array>

namespace tessul {

class AppModel;
class Chip;

class FlowChips : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        const char* title;
        KeySelection selection;
    };
    static const std::array<Entry, 10>& entries();

    explicit FlowChips(AppModel& model, QWidget* parent = nullptr);

    Chip* chip(int index) const { return chips_[static_cast<std::size_t>(index)]; }
    Chip* chipTitled(const QString& title) const;

private:
    void sync();

    AppModel& model_;
    std::array<Chip*, 10> chips_{};
};

} // namespace tessul
