// What the Sounds page plays: the stroke being edited, rendered afresh from the board
// as played, once at full gain. Also where the page finds that stroke.
#pragma once

#include "core/Board.h"

namespace tessul {

class AppModel;

// Refreshes the editor wave, then auditions it; the wave is refreshed first so that
// it holds the latest edit.
void playSoundPreview(AppModel& model);

// The stroke being edited: the release while `release` and the sound has one, else
// the press.
const StrokeSpec& shownStroke(const SoundSpec& sound, bool release);

// Whether the page edits a release that the sound does not have.
inline bool missingRelease(const SoundSpec& sound, bool release) {
    return release && !sound.release;
}

} // namespace tessul
