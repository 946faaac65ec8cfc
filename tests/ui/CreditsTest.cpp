/*
 * Checks the sound credits from both sides: the alert built from a model with two packs, and the
 * bare message for an empty list.
 */
#include "ViewFixture.h"

#include "ui/app/Credits.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace tessul {
namespace {

using CreditsTest = test::ViewTest;

TEST_F(CreditsTest, TheAlertNamesEveryPackWithItsOwnCredit) {
    start(); // the packs "Deep" and "Soft"
    const std::string expected = "Tessul's sounds come from these keyboards:\n\n"
                                 "Deep: Credit of Deep\n\n"
                                 "Soft: Credit of Soft";
    std::unique_ptr<QMessageBox> box(showCredits(*model));
    // The unique_ptr owns the box here. If closing deleted it as well, it would be freed twice.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(box->text().toStdString(), "Sound credits");
    EXPECT_EQ(box->informativeText().toStdString(), expected);
    EXPECT_TRUE(box->isVisible());
}

TEST(CreditsMessageTest, WithoutPacksOnlyThePreambleAndTheBlankLineRemain) {
    EXPECT_EQ(creditsMessage({}).toStdString(), "Tessul's sounds come from these keyboards:\n\n");
}

} // namespace
} // namespace tessul
