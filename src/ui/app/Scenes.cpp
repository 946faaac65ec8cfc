/*
 * Holds the fixed table of windows and looks entries up in it by id. Nothing is built until an
 * entry's make is called, and each call gives a new view as a bare pointer.
 */
#include "ui/app/Scenes.h"

#include "ui/app/PlaceholderView.h"
#include "ui/settings/SettingsView.h"
#include "ui/simple/SimpleWindow.h"
#include "ui/studio/StudioWindow.h"

namespace tessul {

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {QStringLiteral("main"), QStringLiteral("Tessul"), QSize(960, 640),
         [](AppModel& model, Windows& windows) { return new SimpleWindow(model, windows); }},
        {QStringLiteral("studio"), QStringLiteral("Tessul Studio"), QSize(1280, 820),
         [](AppModel& model, Windows&) { return new StudioWindow(model); }},
        {QStringLiteral("settings"), QStringLiteral("Tessul Settings"), QSize(),
         [](AppModel& model, Windows& windows) { return new SettingsView(model, windows); }},
    };
    return all;
}

// The pointer stays valid until the program exits, because the table is a static that never
// changes.
const Scene* sceneNamed(const QString& id) {
    for (const Scene& scene : scenes()) {
        if (scene.id == id) {
            return &scene;
        }
    }
    return nullptr;
}

} // namespace tessul
