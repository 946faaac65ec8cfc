// The self-test of "--selftest": right after start-up it checks what was loaded, how
// long a whole render of the current board takes, that keys typed into the simple
// window go nowhere, that the application folder is writable and which permissions
// the process holds, that the audio path renders and starts voices, and how many real
// key presses reached the key tap; with "--selftest-mic" also that the microphone
// records. Its only output is log lines; the application runs on as after any start.
#pragma once

#include <QString>

namespace tessul {

class AppModel;

namespace SelfTest {

// The synchronous checks at once, the others later on the main loop. Main thread.
void run(AppModel& model, bool withMicrophone);

// The stray-key check alone: the simple window hosted in a never-shown 960 × 640
// window with the stray-key guard attached, sent four plain key presses. How many
// the guard took, and the class name of the window's focus widget ("nothing" for
// none).
struct QuietKeys {
    int taken = 0;
    QString focus;
};
QuietKeys quietKeys(AppModel& model);

} // namespace SelfTest

} // namespace tessul
