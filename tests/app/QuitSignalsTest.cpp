// SIGTERM, SIGINT and SIGHUP end the program through its event loop: the loop returns
// 0, and what quitting saves is on disk by then: a setting changed just before, and a
// board edit still queued for the file writer.
#include "ModelFixture.h"

#include "app/QuitSignals.h"

#include <QSettings>

#include <csignal>

namespace tessul {
namespace {

class QuitSignalsTest : public test::ModelTest {
protected:
    // Whether a board file in the "Boards" folder holds `text`.
    static bool onDisk(const std::string& text) {
        for (const auto& e : std::filesystem::directory_iterator(AppFolders::folder("Boards"))) {
            if (test::contents(e.path()).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(QuitSignalsTest, EachQuitSignalEndsTheLoopWithStatusZeroAfterSavingWhatWasPending) {
    writePacks();
    run();
    const QString settings = model->defaults().fileName();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = "Signalled " + std::to_string(signal);
        const bool soundsOn = !model->soundsOn();
        model->setSoundsOn(soundsOn);
        model->edit([&name](Board& b) { b.detail = name; });

        const QuitSignals quit;
        ASSERT_TRUE(quit.installed());
        std::raise(signal);
        QTimer::singleShot(10000, [] { QCoreApplication::exit(3); }); // in case it does not
        EXPECT_EQ(QCoreApplication::exec(), 0) << signal;

        EXPECT_TRUE(onDisk(name)) << signal;
        EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value("hearMyself").toBool(), soundsOn)
            << signal;
    }
}

} // namespace
} // namespace tessul
