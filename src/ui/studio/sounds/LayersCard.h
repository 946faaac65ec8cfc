// The "Layers" card of the Sounds page: whether the layers' attacks are lined up, one
// row per layer of the stroke being edited (kept by layer id, so a row stays while
// layers come and go around it), and the menu that adds a layer from the library's
// part samples, from a whole sound pack, or from the user's own recordings.
#pragma once

#include "ui/controls/Card.h"
#include "ui/studio/sounds/SampleCache.h"

#include "core/Board.h"

#include <string>
#include <vector>

class QMenu;
class QPushButton;
class QVBoxLayout;

namespace tessul {

class AppModel;
class CheckBox;
class LayerRow;

class LayersCard : public Card {
    Q_OBJECT
public:
    explicit LayersCard(AppModel& model, QWidget* parent = nullptr);

    // In place: rows are made only for new layer ids, and dropped with their layers.
    void sync(const StrokeSpec& stroke);

    // Appends a new layer of `part` playing `ids` to the edited stroke: offset 0, pitch
    // 0, flags off, -3 dB for a bottom-out, -10 dB for any other part.
    void add(LayerPart part, const std::vector<std::string>& ids);

    CheckBox* alignToggle() const { return align_; }
    const std::vector<LayerRow*>& rows() const { return rows_; }
    QPushButton* addButton() const { return add_; }
    // Filled anew each time it opens.
    QMenu* addMenu() const { return menu_; }

private:
    void fillMenu();

    AppModel& model_;
    SampleCache samples_;
    CheckBox* align_;
    QVBoxLayout* rowsLayout_;
    std::vector<LayerRow*> rows_;
    QPushButton* add_;
    QMenu* menu_;
};

} // namespace tessul
