// The run on the practice screen: timers, navigation, end of a pass and its
// redo, hand-in and closing.
#include "pickers/Seltkfg.h"
#include "tests/practice/PracticeSupport.h"

using namespace practice_test;
using testing_support::ClickNamed;
using testing_support::Flush;

namespace {

// Fixture adding lookups, through the screen host, of the bank choice screen and the plain
// practice screen; after a run ends and events are flushed, the tests expect the first to exist
// and the second to be gone.
class RunFlow : public PracticeFixture {
protected:
    static Seltkfg* BankChoice() { return ui::ScreenHost::instance().find<Seltkfg>(); }
    static Formlxty* Plain() { return ui::ScreenHost::instance().find<Formlxty>(); }
};

// ---- elapsed time ------------------------------------------------------------

TEST_F(RunFlow, ElapsedTimeCountsHoursMinutesSeconds) {
    // Timer1 is the elapsed clock: it must be running with a one second interval as soon as the
    // run opens.
    auto* f = Start({Single(1)});
    EXPECT_TRUE(f->Timer1->isActive());
    EXPECT_EQ(f->Timer1->interval(), 1000);
    // The handler is called directly rather than waiting: 3725 s is 1 h (3600) + 2 min (120) + 5
    // s, shown as "1:02:05".
    for (int i = 0; i < 3725; ++i) f->Timer1_Timer();
    EXPECT_EQ(Text(f->Label5), "已用时间 1:02:05");
}

TEST_F(RunFlow, ElapsedTimeGoesOnPastNineHours) {
    auto* f = Start({Single(1)});
    // 40000 s = 11 h (39600) + 6 min (360) + 40 s, so the hour field grows past one digit instead
    // of wrapping.
    for (int i = 0; i < 40000; ++i) f->Timer1_Timer();
    EXPECT_EQ(Text(f->Label5), "已用时间 11:06:40");
    // The raw count of seconds is kept beside the text and agrees with the number of ticks.
    EXPECT_EQ(f->elapsedSeconds(), 40000);
}

// ---- automatic next question ---------------------------------------------------

struct DelayCase {
    // Used as the suffix of each instantiated test's name.
    const char* name;
    // What is typed into Combo1, the delay in seconds before the next question.
    const char* text;
    int interval;       // expected interval; 0 = the timer stays idle
    bool message;       // the learner is told the delay is not usable
};

// Runs the same row-click test once for each DelayCase below.
class AutoNext : public PracticeFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(AutoNext, RowClickStartsTheTimerWithTheTypedDelay) {
    const auto& c = GetParam();
    auto* f = Start({Single(1), Single(2)});
    // Check2 turns on the automatic move to the next question; the delay is read from Combo1's
    // edit text when a row is clicked.
    f->Check2->setChecked(true);
    f->Combo1->setEditText(QString::fromUtf8(c.text));
    ClickNamed(f, "Label3_0");
    EXPECT_EQ(f->Timer2->isActive(), c.interval > 0);
    if (c.interval > 0) {
        EXPECT_EQ(f->Timer2->interval(), c.interval);
    }
    EXPECT_EQ(prompter.shown.size(), c.message ? 1u : 0u);
    // Clicking row 0 ticks option 1, which is the key "1" of question 1; the answer is recorded
    // even when no timer starts.
    EXPECT_EQ(store::state().AnswerSheet[1], "1") << "the answer counts whatever the delay";
}

// "1.5" s gives 1500 ms; "0.0025" s is 2.5 ms, rounded half to even to 2; "0" keeps the timer idle
// without a message; unparsable, negative, too large and empty text give one message and no timer.
INSTANTIATE_TEST_SUITE_P(
    Delays, AutoNext,
    ::testing::Values(DelayCase{"Two", "2", 2000, false},
                      DelayCase{"Fraction", "1.5", 1500, false},
                      DelayCase{"HalfMillisecondToEven", "0.0025", 2, false},
                      DelayCase{"Zero", "0", 0, false},
                      DelayCase{"NotANumber", "abc", 0, true},
                      DelayCase{"Negative", "-1", 0, true},
                      DelayCase{"TooLarge", "99999999", 0, true},
                      DelayCase{"Empty", "", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunFlow, TimerTwoMovesOnOnceAndOptionButtonStartsNothing) {
    auto* f = Start({Single(1), Single(2), Single(3)});
    f->Check2->setChecked(true);
    f->Combo1->setEditText("2");
    // A click on the option button itself answers but starts no timer; only the row label click
    // does.
    ClickNamed(f, "Option1_1");
    EXPECT_FALSE(f->Timer2->isActive());
    ClickNamed(f, "Label3_1");
    ASSERT_TRUE(f->Timer2->isActive());
    // One firing moves to question 2 and stops the timer, so it does not keep stepping through the
    // run.
    f->Timer2_Timer();
    EXPECT_FALSE(f->Timer2->isActive());
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(store::state().CurrentPos, 2);
}

TEST_F(RunFlow, TypingADelayRestartsACountingTimer) {
    auto* f = Start({Single(1), Single(2)});
    f->Check2->setChecked(true);
    f->Combo1->setEditText("2");
    f->Label3_Click(0);
    ASSERT_TRUE(f->Timer2->isActive());
    // Changing the text while Timer2 counts restarts it with the new delay, here 4 s, or 4000 ms.
    f->Combo1->setEditText("4");
    EXPECT_TRUE(f->Timer2->isActive());
    EXPECT_EQ(f->Timer2->interval(), 4000);
    f->Combo1->setEditText("x");
    EXPECT_FALSE(f->Timer2->isActive()) << "an unusable delay starts no timer";
    // Combo2 sets Timer3's wait before automatic confirmation; unlike Combo1, typing only sets the
    // interval.
    f->Combo2->setEditText("2.5");
    EXPECT_FALSE(f->Timer3->isActive()) << "typing sets the delay without starting";
    EXPECT_EQ(f->Timer3->interval(), 2500);
}

TEST_F(RunFlow, TimersDoNothingWhileTheScreenIsHidden) {
    // Question 3 is multiple choice, so that with Check3 on a row click starts the confirmation
    // wait (Timer3).
    auto* f = Start({Single(1), Single(2), Multi(3, "1")});
    f->Check2->setChecked(true);
    f->Label3_Click(0);
    ASSERT_TRUE(f->Timer2->isActive());
    f->hide();   // as behind the question editor
    // A firing while hidden neither moves nor keeps the timer running.
    f->Timer2_Timer();
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_FALSE(f->Timer2->isActive());
    f->show();
    // Command2 steps forward; two steps reach question 3.
    f->Command2_Click();
    f->Command2_Click();
    ASSERT_EQ(CurrentId(), 3);
    f->Check3->setChecked(true);
    f->Label3_Click(0);
    ASSERT_TRUE(f->Timer3->isActive());
    f->hide();
    f->Timer3_Timer();
    // Timer3 firing while hidden records nothing for question 3.
    EXPECT_TRUE(store::state().AnswerSheet[3].empty());
}

// ---- automatic confirmation ------------------------------------------------------

TEST_F(RunFlow, EachRowClickRestartsTheConfirmationWait) {
    auto* f = Start({Multi(1, "13"), Multi(2, "2")});
    f->Check3->setChecked(true);
    // A wait of 3 s becomes a 3000 ms interval.
    f->Combo2->setEditText("3");
    ClickNamed(f, "Label3_0");
    ASSERT_TRUE(f->Timer3->isActive());
    EXPECT_EQ(f->Timer3->interval(), 3000);
    ClickNamed(f, "Label3_2");
    EXPECT_TRUE(f->Timer3->isActive());
    // Ticking box 1 directly leaves the running wait as it is; after rows 0 and 2 the sheet holds
    // the ticked options in order, "123".
    ClickNamed(f, "Check1_1");   // a click on the box itself starts nothing new
    EXPECT_TRUE(f->Check1[1]->isChecked());
    f->Timer3_Timer();
    EXPECT_FALSE(f->Timer3->isActive());
    EXPECT_EQ(store::state().AnswerSheet[1], "123");
    // Label12 is shown once the timed confirmation has recorded the answer.
    EXPECT_TRUE(f->Label12->isVisible());
}

TEST_F(RunFlow, ConfirmationWithAutoNextStartsTimerTwo) {
    auto* f = Start({Multi(1, "13"), Multi(2, "2")});
    f->Check2->setChecked(true);
    f->Label3_Click(0);
    f->Label3_Click(2);
    // Command3 confirms by hand; with auto-next on but Combo1 left untyped, Timer2 starts with
    // 1000 ms.
    f->Command3_Click();
    EXPECT_TRUE(f->Timer2->isActive());
    EXPECT_EQ(f->Timer2->interval(), 1000);
    f->Command1_Click();   // navigation stops both timers
    EXPECT_FALSE(f->Timer2->isActive());
    EXPECT_FALSE(f->Timer3->isActive());
}

// ---- navigation and the end of a pass ----------------------------------------------

TEST_F(RunFlow, PreviousOnTheFirstQuestionShowsItAgain) {
    auto* f = Start({Single(1), Single(2)});
    // Command1 (previous) on position 1 stays on question 1; Label2's stem is prefixed with the
    // position "1、".
    f->Command1_Click();
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(Text(f->Label2), "1、第1题的题干");
}

TEST_F(RunFlow, AllRightEndsWithCongratulationAndOneScoreRow) {
    // Question 2 is a judgement question with key "2", answered by clicking row 1.
    auto* f = Start({Single(1, "1"), Judge(2, "2")});
    auto& s = store::state();
    f->Label3_Click(0);
    f->Command2_Click();
    f->Label3_Click(1);
    // 65 ticks are stored as 用时 "0:01:05".
    for (int i = 0; i < 65; ++i) f->Timer1_Timer();
    f->Command2_Click();
    ASSERT_EQ(prompter.texts(), std::vector<std::string>{"恭喜你，已全部正确！"});
    EXPECT_TRUE(f->runEnded());
    // The screen closes through queued events, so the checks after Flush see the host's state once
    // they have run.
    Flush();
    EXPECT_EQ(Plain(), nullptr);
    EXPECT_NE(BankChoice(), nullptr);
    EXPECT_EQ(s.RunRecords, nullptr);
    // Ending clears the run's records and score in the shared state.
    EXPECT_EQ(s.RunScore, 0);
    auto score = openScore();
    auto st = score->Prepare("select 练习方式, 考试科目, 章节号, 成绩, 订正, 题量, 已答, 用时 from score");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Column(0).toText(), "章节练习");
    EXPECT_EQ(st.Column(1).toText(), "测试tk1");
    EXPECT_EQ(st.Column(2).toText(), "全部试题");
    // Both first answers are right, so 成绩 is 100, with 题量 2 and 已答 2.
    EXPECT_EQ(st.Column(3).toDouble(), 100);
    EXPECT_EQ(st.Column(4).toDouble(), 0);
    EXPECT_EQ(st.Column(5).toInt(), 2);
    EXPECT_EQ(st.Column(6).toInt(), 2);
    EXPECT_EQ(st.Column(7).toText(), "0:01:05");
    EXPECT_FALSE(st.Step());
}

TEST_F(RunFlow, RedoHoldsTheQuestionsNotYetRightAndKeepsTheCount) {
    auto* f = Start({Single(1, "1"), Single(2, "1"), Single(3, "1")});
    auto& s = store::state();
    f->Label3_Click(0);   // right
    f->Command2_Click();
    f->Label3_Click(1);   // wrong
    f->Command2_Click();  // 3 left unanswered
    // Passing the last question with a wrong and an unanswered question asks whether to redo; the
    // default answer accepts.
    f->Command2_Click();
    ASSERT_EQ(prompter.texts(), std::vector<std::string>{"是否错题重做？"});
    EXPECT_EQ(prompter.shown[0].buttons, store::MsgButtons::YesNo);
    EXPECT_EQ(prompter.shown[0].icon, store::MsgIcon::Information);
    ASSERT_NE(s.RunRecords, nullptr);
    // The redo holds only ids 2 and 3, yet QuestionCount keeps the first pass's 3.
    EXPECT_EQ(s.RunRecords->RecordCount(), 2);
    EXPECT_EQ(s.QuestionCount, 3);
    EXPECT_EQ(CurrentId(), 2);
    // The first question of the redo is shown as position 1 again, and its answer and Label12 are
    // cleared.
    EXPECT_EQ(Text(f->Label2), "1、第2题的题干");
    EXPECT_TRUE(s.AnswerSheet[1].empty());
    EXPECT_FALSE(f->Label12->isVisible());

    f->Label3_Click(0);
    f->Command2_Click();
    f->Label3_Click(0);
    f->Command2_Click();
    EXPECT_EQ(prompter.texts().back(), "恭喜你，已全部正确！");
    // Question 1 right in pass one plus 2 and 3 right in the redo make 3.
    EXPECT_EQ(s.FirstRightCount, 3);
    auto score = openScore();
    // 已答 counts 2 answers in the first pass (question 3 was skipped) and 2 in the redo; 3 right of
    // 4 gives 75.
    EXPECT_EQ(score->Scalar("select 成绩 from score").toInt(), 75);   // 3 of 4 first answers
    EXPECT_EQ(score->Scalar("select 已答 from score").toInt(), 4);
    EXPECT_EQ(score->Scalar("select 题量 from score").toInt(), 3);
    // Question 2's counters start at 1: wrong in pass one then right in the redo gives selnum 1+2
    // = 3 and rightnum 1+1 = 2.
    EXPECT_EQ(Col(2, "selnum").toInt(), 3);
    EXPECT_EQ(Col(2, "rightnum").toInt(), 2);
}

TEST_F(RunFlow, DecliningTheRedoEndsTheRun) {
    auto* f = Start({Single(1, "1")});
    // The queued No declines the redo, which ends the run with a single row scoring 0 for the one
    // wrong answer.
    prompter.answers = {store::MsgResult::No};
    f->Label3_Click(1);
    f->Command2_Click();
    EXPECT_TRUE(f->runEnded());
    EXPECT_EQ(ScoreRows(), 1);
    EXPECT_EQ(openScore()->Scalar("select 成绩 from score").toInt(), 0);
}

// ---- hand-in and closing -----------------------------------------------------------

TEST_F(RunFlow, DeclinedHandInGoesOnAndClosingLaterEndsOnce) {
    auto* f = Start({Single(1, "1"), Single(2, "1")});
    f->Label3_Click(0);
    // The No answers the hand-in question; the run goes on and writes no score row.
    prompter.answers = {store::MsgResult::No};
    ClickNamed(f, "Command4");
    ASSERT_EQ(prompter.texts(), std::vector<std::string>{"还没有全部做完或做对，确认交卷？"});
    EXPECT_FALSE(f->runEnded());
    EXPECT_EQ(ScoreRows(), 0);
    f->Command2_Click();
    EXPECT_EQ(CurrentId(), 2);

    // Closing afterwards ends the run once without asking: one right answer of one answered gives
    // 100.
    f->close();   // the window's close box
    Flush();
    EXPECT_EQ(ScoreRows(), 1);
    EXPECT_EQ(Plain(), nullptr);
    EXPECT_NE(BankChoice(), nullptr);
    EXPECT_EQ(openScore()->Scalar("select 成绩 from score").toInt(), 100);
    EXPECT_EQ(prompter.shown.size(), 1u) << "closing asks nothing";
}

TEST_F(RunFlow, HandInWhenEverythingIsRightCongratulates) {
    auto* f = Start({Single(1, "1")});
    f->Label3_Click(0);
    // With everything answered right, hand-in congratulates instead of asking for confirmation.
    f->Command4_Click();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"恭喜你，已全部正确！"});
    EXPECT_EQ(ScoreRows(), 1);
}

TEST_F(RunFlow, ClosingBeforeAnyAnswerWritesAZeroRow) {
    // Closing before any answer still writes a row, with 成绩 0, 已答 0 and 用时 "0:00:00".
    auto* f = Start({Single(1, "1")});
    f->close();
    Flush();
    auto score = openScore();
    EXPECT_EQ(score->Scalar("select count(*) from score").toInt(), 1);
    EXPECT_EQ(score->Scalar("select 成绩 from score").toInt(), 0);
    EXPECT_EQ(score->Scalar("select 已答 from score").toInt(), 0);
    EXPECT_EQ(score->Scalar("select 用时 from score").toText(), "0:00:00");
}

}  // namespace
