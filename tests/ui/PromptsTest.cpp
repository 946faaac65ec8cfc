// Qt's own dialogs as the views open them: the file panels start in the user's home,
// then in the folder of the last file chosen; the rename prompt's field is 240 by 24;
// dialog buttons carry no stock icons, whatever the platform's style would give.
#include "ui/app/Prompts.h"
#include "support/TempFolder.h"
#include "support/WidgetApp.h"
#include "ui/controls/AppStyle.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace tessul {
namespace {

// Runs `answer` on the modal dialog as soon as it shows.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog of that kind is open";
        if (dialog) {
            answer(*dialog);
        }
    });
}

class PromptsTest : public ::testing::Test {
protected:
    QApplication& app_ = test::widgetApp(); // before any widget
    test::TempHome home_;
    DialogPrompts prompts_;
};

TEST_F(PromptsTest, TheFilePanelsStartAtHomeThenWhereTheLastFileWasChosen) {
    const std::filesystem::path elsewhere = home_.dataHome() / "boards to share";
    std::filesystem::create_directories(elsewhere);
    const std::filesystem::path board = elsewhere / "Mine.tessul";
    std::ofstream(board) << "{}";

    QString startedIn;
    whenShown<QFileDialog>([&](QFileDialog& panel) {
        startedIn = panel.directory().absolutePath();
        panel.selectFile(QString::fromStdString(board.string()));
        static_cast<QDialog&>(panel).accept(); // as its Open button
    });
    const auto opened = prompts_.openFile(nullptr, {{}, {"Tessul board (*.tessul)"}});
    EXPECT_EQ(startedIn.toStdString(), QDir::homePath().toStdString());
    EXPECT_EQ(opened, board);

    whenShown<QFileDialog>([&](QFileDialog& panel) {
        startedIn = panel.directory().absolutePath();
        panel.reject();
    });
    EXPECT_FALSE(
        prompts_.saveFile(nullptr, {{"Tessul board (*.tessul)"}, "Deep.tessul", "tessul"}));
    EXPECT_EQ(startedIn.toStdString(), elsewhere.string());

    // A folder gone since is no place to start.
    std::filesystem::remove_all(elsewhere);
    whenShown<QFileDialog>([&](QFileDialog& panel) {
        startedIn = panel.directory().absolutePath();
        panel.reject();
    });
    EXPECT_FALSE(prompts_.openFile(nullptr, {{}, {"Tessul board (*.tessul)"}}));
    EXPECT_EQ(startedIn.toStdString(), QDir::homePath().toStdString());
}

TEST_F(PromptsTest, TheRenamePromptHasAFieldOf240By24AndButtonsWithoutIcons) {
    whenShown<QInputDialog>([](QInputDialog& prompt) {
        auto* field = prompt.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->size(), QSize(240, 24));
        EXPECT_EQ(field->text().toStdString(), "Deep");
        for (QAbstractButton* button : prompt.findChild<QDialogButtonBox*>()->buttons()) {
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        }
        field->setText("Deep, quieter");
        prompt.accept();
    });
    const auto renamed = prompts_.askText(nullptr, {"Rename board", "Deep", "Rename"});
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->toStdString(), "Deep, quieter");
}

TEST_F(PromptsTest, TheAppsStyleTurnsOffStockIconsOnDialogButtons) {
    // A desktop whose style would put them there.
    class IconsStyle : public QProxyStyle {
    public:
        IconsStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* data) const override {
            return hint == SH_DialogButtonBox_ButtonsHaveIcons
                       ? 1
                       : QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    AppStyle style(new IconsStyle);
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), Qt::LeftButton);

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons.setStyle(&style);
    for (QAbstractButton* button : buttons.buttons()) {
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    }
}

} // namespace
} // namespace tessul
