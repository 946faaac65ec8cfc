#include "ui/app/SnapshotPictures.h"

#include "ui/menu/MenuPanel.h"

namespace tessul {

const std::vector<SnapshotPicture>& snapshotPictures() {
    static const std::vector<SnapshotPicture> pictures = {
        {QStringLiteral("menu"), std::nullopt,
         [](AppModel& model, Windows& windows) { return new MenuPanel(model, windows); }},
    };
    return pictures;
}

} // namespace tessul
