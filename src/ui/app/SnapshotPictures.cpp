/*
 * Holds the fixed table that the snapshot tool walks once for each appearance. The studio entries
 * build the same kind of view and differ in the tab that their `before` sets on the model.
 */
#include "ui/app/SnapshotPictures.h"

#include "app/AppModel.h"
#include "ui/menu/MenuPanel.h"
#include "ui/simple/SimpleWindow.h"
#include "ui/studio/StudioWindow.h"

namespace tessul {

const std::vector<SnapshotPicture>& snapshotPictures() {
    // Built on the first call and kept, so the returned reference stays valid. Trailing members
    // left out are empty functions, which the writer skips. The sounds entry puts the keys tab
    // back afterwards, so that its tab does not carry over into the dark round.
    static const std::vector<SnapshotPicture> pictures = {
        {QStringLiteral("menu"), std::nullopt,
         [](AppModel& model, Windows& windows) { return new MenuPanel(model, windows); }},
        {QStringLiteral("simple"), QSize(960, 640),
         [](AppModel& model, Windows& windows) { return new SimpleWindow(model, windows); }},
        // The main window where no tray shows the panel.
        {QStringLiteral("simple-notray"), QSize(960, 640),
         [](AppModel& model, Windows& windows) {
             auto* window = new SimpleWindow(model, windows);
             // Set before the view is handed over, hence before it is first shown and drawn.
             window->setStandalone(true);
             return window;
         }},
        {QStringLiteral("studio-keys"), QSize(1280, 820),
         [](AppModel& model, Windows&) { return new StudioWindow(model); },
         [](AppModel& model) { model.setStudioTab(StudioTab::keys); }},
        {QStringLiteral("studio-sounds"), QSize(1280, 820),
         [](AppModel& model, Windows&) { return new StudioWindow(model); },
         [](AppModel& model) { model.setStudioTab(StudioTab::sounds); },
         [](AppModel& model) { model.setStudioTab(StudioTab::keys); }},
    };
    return pictures;
}

} // namespace tessul
