// The keys and clicks of the practice screens: Enter presses the focused
// button, a double-click on a row is one toggle, the text size applies only
// from its list; and the run's marks follow the first question on screen.
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "tests/practice/PracticeSupport.h"

using namespace practice_test;
using testing_support::ClickNamed;

namespace {

class KeysAndClicks : public PracticeFixture {};

// Enter presses the focused button: ticking a row puts the focus on "确定",
// a confirmation puts it on "下一题", so a second Enter goes on instead of
// confirming again. The same on indefinite and case questions.
class EnterOnTicking : public PracticeFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EnterOnTicking, SecondEnterGoesOnInsteadOfConfirmingAgain) {
    const int tx = GetParam();
    auto* f = Start({Multi(1, "13", tx), Multi(2, "2", tx)});
    ASSERT_NE(f, nullptr);
    auto& s = store::state();
    f->Check5->setChecked(true);   // a sound on every confirmation
    QTest::keyClick(f, Qt::Key_A);
    QTest::keyClick(f, Qt::Key_3);
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(s.AnswerSheet[1], "13");
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_EQ(platform.waves.size(), 1u);
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(platform.waves.size(), 1u) << "no second confirmation";
    // With no button focused, Enter still confirms the ticked rows.
    f->setFocus();
    f->Check1[1]->setChecked(true);
    QTest::keyClick(f, Qt::Key_Enter);
    EXPECT_EQ(s.AnswerSheet[2], "2");
    EXPECT_EQ(platform.waves.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Types, EnterOnTicking, ::testing::Values(2, 4, 5),
                         [](const auto& info) { return "tx" + std::to_string(info.param); });

// What a platform delivers for a double-click: press, release, press,
// double-click, release.
void DoubleClick(QWidget* w) {
    const QPointF p = QRectF(w->rect()).center();
    const QPointF g = w->mapToGlobal(p);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                           QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = t != QEvent::MouseButtonRelease;
        QMouseEvent e(t, p, g, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

TEST_F(KeysAndClicks, DoubleClickOnATickingRowIsOneToggle) {
    auto* f = Start({Multi(1, "13")});
    DoubleClick(f->Label3[1]);
    EXPECT_TRUE(f->Check1[1]->isChecked());
    DoubleClick(f->Label3[1]);
    EXPECT_FALSE(f->Check1[1]->isChecked());
    DoubleClick(f->Check1[2]);
    EXPECT_TRUE(f->Check1[2]->isChecked());
    ClickNamed(f, "Label3_0");
    EXPECT_TRUE(f->Check1[0]->isChecked()) << "one click still ticks";
}

// The text size applies when it is chosen from the list, never when a size is
// typed into the box (Qt reports a typed entry as chosen on Enter or when the
// box loses the focus).
TEST_F(KeysAndClicks, TextSizeAppliesOnlyFromTheList) {
    auto* f = Start({Single(1)});
    auto size = [f] { return f->Label2->font().pointSizeF(); };
    const double design = size();
    f->activateWindow();
    f->Combo3->setFocus();
    f->Combo3->lineEdit()->selectAll();
    QTest::keyClicks(f->Combo3->lineEdit(), "16");
    QTest::keyClick(f->Combo3->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(size(), design);
    f->Combo3->lineEdit()->selectAll();
    QTest::keyClicks(f->Combo3->lineEdit(), "20");
    f->Command2->setFocus();   // focus leaves the box
    EXPECT_EQ(size(), design);
    // Stepping through the list with the arrow keys chooses from it.
    f->Combo3->setFocus();
    f->Combo3->setCurrentIndex(f->Combo3->findText("12"));
    QTest::keyClick(f->Combo3, Qt::Key_Down);
    EXPECT_EQ(f->Combo3->currentText(), "14");
    EXPECT_EQ(size(), 14);
}

// The run's marks are written once the first question has been painted,
// not before it is shown.
TEST_F(KeysAndClicks, MarksFollowTheFirstQuestionOnScreen) {
    auto* f = Start({Single(1), Single(2), Single(3)});
    EXPECT_EQ(Text(f->Label2), "1、第1题的题干");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTRY_VERIFY(!OPTklx::RunMarksPending());
    EXPECT_EQ(openBank()->Scalar("select count(*) from tk1 where havesel = 1").toInt(), 3);
    EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
