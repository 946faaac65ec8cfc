// The Studio's two sheets drawn in the light and the dark theme, the record sheet both
// ready and recording. The pictures are for people to look at (set TESSUL_GALLERY_DIR
// to keep them); the test checks only that each dark one is darker, which every part
// of a sheet must follow.
#include "SpringTyping.h"
#include "ViewFixture.h"

#include "ui/studio/ImportSheet.h"
#include "ui/studio/RecordSheet.h"

#include <QDir>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessul {
namespace {

double meanLightness(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += static_cast<double>(QColor(image.pixel(x, y)).lightnessF());
        }
    }
    return sum / (image.width() * image.height());
}

class SheetPicturesTest : public test::ViewTest {
protected:
    void SetUp() override { start(); }

    // Draws `sheet` in both themes; keeps the pictures as `name`-light.png and -dark.png.
    void draw(QWidget& sheet, const QString& name) {
        const char* keep = std::getenv("TESSUL_GALLERY_DIR");
        double lightness[2] = {};
        for (Appearance a : {Appearance::light, Appearance::dark}) {
            Theme::use(a);
            QApplication::processEvents();
            const QImage picture = sheet.grab().toImage();
            lightness[static_cast<int>(a)] = meanLightness(picture);
            if (keep) {
                const QString file = name + (a == Appearance::dark ? "-dark.png" : "-light.png");
                EXPECT_TRUE(picture.save(QDir(keep).filePath(file)));
            }
        }
        Theme::use(Appearance::light);
        EXPECT_LT(lightness[1] + 0.3, lightness[0]) << name.toStdString();
    }
};

TEST_F(SheetPicturesTest, BothSheetsFollowTheDarkTheme) {
    QWidget owner;
    owner.resize(900, 700);
    showAndWait(owner);

    auto* record = new RecordSheet(*model, &owner, [this] { return nanos; });
    record->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(record));
    draw(*record, QStringLiteral("record-sheet"));
    QTest::mouseClick(record->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return model->recording(); }));
    std::vector<float> loud(9600, 0.0f);
    loud[10] = 0.15f;
    std::vector<float> stereo(2 * loud.size(), 0.0f);
    for (std::size_t i = 0; i < loud.size(); ++i) {
        stereo[2 * i] = loud[i];
    }
    input->push(stereo);
    advance(6.5);
    test::pumpFor(std::chrono::milliseconds(250));
    draw(*record, QStringLiteral("record-sheet-recording"));
    delete record;

    model->startSession(test::springTyping(20), "My keyboard");
    ASSERT_TRUE(model->importSession());
    ImportSheet import(*model, &owner);
    import.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&import));
    draw(import, QStringLiteral("import-sheet"));
}

} // namespace
} // namespace tessul
