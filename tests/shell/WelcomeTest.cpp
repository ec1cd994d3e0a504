// The splash screen gives way to the start board at the first of its timer
// and a click on its way-in picture.
#include <QPointer>
#include <gtest/gtest.h>

#include "shell/Mainbd.h"
#include "shell/Welcome.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Geometry.h"
#include "ui/ScreenHost.h"

namespace {

using testing_support::ClickNamed;
using testing_support::Flush;

class WelcomeScreen : public testing_support::ScreenFixture {
protected:
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(WelcomeScreen, LoadSetsTheExamYearAndStartsTheFiveSecondTimer) {
    Welcome* w = host.show<Welcome>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(store::state().ExamYear, "2016");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("登录"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 5000);
    EXPECT_EQ(w->Image2->size(), QSize(ui::TwipsToPx(1440), ui::TwipsToPx(720)));
}

TEST_F(WelcomeScreen, AClickOnTheWayInShowsTheStartBoardAtOnce) {
    QPointer<Welcome> w = host.show<Welcome>();
    ClickNamed(w, "Image2");
    EXPECT_EQ(host.find<Welcome>(), nullptr);
    Mainbd* board = host.find<Mainbd>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    // The timer died with the splash: a late tick changes nothing.
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->Timer1->isActive());
    w->Timer1_Timer();
    EXPECT_EQ(host.find<Mainbd>(), board);
    Flush();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(host.loadedCount(), 1);
}

TEST_F(WelcomeScreen, TheTimerTickShowsTheStartBoard) {
    Welcome* w = host.show<Welcome>();
    w->Timer1_Timer();
    EXPECT_EQ(host.find<Welcome>(), nullptr);
    ASSERT_NE(host.find<Mainbd>(), nullptr);
    EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
