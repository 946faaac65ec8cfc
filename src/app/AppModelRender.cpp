// From the current board to what is heard and shown: the played board, the voice
// bank of the board that keys play, and the sound editor's waveform.
#include "app/AppModel.h"

#include "app/RenderService.h"
#include "app/SoundEngine.h"
#include "core/Renderer.h"

namespace tessul {

Board AppModel::played(const Board& board) const {
    Board p = board;
    if (tweaks_.feel) {
        for (SoundSpec& sound : p.sounds) {
            sound.switchParts.type = *tweaks_.feel;
        }
    }
    p.character.depth += tweaks_.deeper;
    p.character.snap += tweaks_.crisper;
    return p;
}

void AppModel::scheduleRender(double delay) {
    const Board& chosen = comparing_ && reference_ ? *reference_ : board_;
    renderPending_ = true;
    renderer_->render(played(chosen), *library_, delay,
                      [this](std::unique_ptr<VoiceBank> bank, double seconds) {
                          installed(std::move(bank), seconds);
                      });
}

void AppModel::installed(std::unique_ptr<VoiceBank> bank, double seconds) {
    sound_->setBank(std::move(bank));
    renderPending_ = false;
    Diagnostics d = measured_.diagnostics();
    d.lastRenderMillis = seconds * 1000;
    measured_.setDiagnostics(d);
    emit bankInstalled();
    if (phrasesWaiting_ > 0) {
        startPhrase();
    }
}

void AppModel::refreshEditorWave() {
    const auto sound = board_.sound(editingSoundID_);
    if (!sound || (editingRelease_ && !sound->release)) {
        setEditorWave({});
        return;
    }
    const Board p = played(board_);
    // The sound's own switch type: the feel tweak is not the sound being edited.
    const RenderJob job(*sound, p.build, p.recordedBuild, std::nullopt, p.character,
                        p.feel.variation, editingRelease_);
    setEditorWave(Renderer::render(job, Velocity::medium, 0, *library_, 1));
}

} // namespace tessul
