// The snapshot tool on the real model, offscreen: the tray panel's two pictures at the
// panel's own size and the simple window's at 960 × 640, with and without a tray, the dark ones
// darker, and an honest status when pictures cannot be written.
#include "ViewFixture.h"

#include "ui/app/Snapshot.h"
#include "ui/menu/MenuPanel.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace tessul {
namespace {

class SnapshotTest : public test::ViewTest {
protected:
    // Runs the tool for `folder`; its status once it is done, none when it did not run.
    std::optional<int> snapshot(const QString& folder) {
        std::optional<int> status;
        Snapshot::runIfAsked(*model, *windows, folder, [&](int s) { status = s; });
        test::pumpUntil([&] { return status.has_value(); }, std::chrono::milliseconds(10000));
        return status;
    }

    static double meanLightness(const QImage& image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                sum += static_cast<double>(QColor(image.pixel(x, y)).lightnessF());
            }
        }
        return sum / (image.width() * image.height());
    }

    test::TempFolder out_;
};

TEST_F(SnapshotTest, DrawsThePanelAtItsOwnSizeAndTheSimpleWindowInBothAppearances) {
    start();
    const QString folder = QString::fromStdString((out_.path() / "new" / "pictures").string());
    ASSERT_EQ(snapshot(folder), 0);

    const QSize panelSize = MenuPanel(*model, *windows).size();
    for (const auto& [name, size] : {std::pair{QStringLiteral("menu"), panelSize},
                                     std::pair{QStringLiteral("simple"), QSize(960, 640)},
                                     std::pair{QStringLiteral("simple-notray"), QSize(960, 640)}}) {
        const QImage light(folder + "/" + name + "-light.png");
        const QImage dark(folder + "/" + name + "-dark.png");
        ASSERT_FALSE(light.isNull()) << name.toStdString();
        ASSERT_FALSE(dark.isNull()) << name.toStdString();
        EXPECT_EQ(light.size(), size) << name.toStdString();
        EXPECT_EQ(dark.size(), size) << name.toStdString();
        EXPECT_LT(meanLightness(dark) + 0.3, meanLightness(light)) << name.toStdString();
    }
    EXPECT_EQ(Theme::instance().appearance(), Appearance::light);
}

TEST_F(SnapshotTest, PicturesThatCannotBeWrittenMakeTheStatusAFailure) {
    start();
    // A file where the folder should be: nothing can go inside it.
    const auto blocked = out_.write("taken");
    ASSERT_EQ(snapshot(QString::fromStdString(blocked.string())), 1);
}

} // namespace
} // namespace tessul
