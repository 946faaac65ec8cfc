/*
 * Plays the editor wave and picks the stroke to show; the reference shownStroke returns points
 * into the given sound and must not outlive it.
 */
#include "ui/studio/sounds/SoundPreview.h"

#include "app/AppModel.h"

namespace tessul {

void playSoundPreview(AppModel& model) {
    model.refreshEditorWave();
    model.audition(model.editorWave(), 1.0f);
}

const StrokeSpec& shownStroke(const SoundSpec& sound, bool release) {
    return release && sound.release ? *sound.release : sound.press;
}

} // namespace tessul
