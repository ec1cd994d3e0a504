// The exam side's screens: the test screen's clock, hand-in and close, the
// settings screen's filters, caps and saving, and the way from the chapter
// picker through the notice and the settings to a full simulation.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "exam/FmKsst.h"
#include "exam/Fmksxz.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "pickers/Selfzcs.h"
#include "runs/Picking.h"
#include "runs/TestRuns.h"
#include "store/MainMdl.h"
#include "store/Settings.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Flow.h"

using testing_support::ClickNamed;
using testing_support::Flush;
using testing_support::TextOf;

namespace {

// Bank of 8 single, 6 multiple, 7 judgment, no indefinite, 20 case questions.
std::vector<store::QuestionRow> Rows() {
    std::vector<store::QuestionRow> rows;
    int id = 1;
    auto add = [&](int n, int tx, const char* key) {
        // The chapter is 1 + i % 2, so each type alternates between chapters 1 and 2. The id keeps
        // counting across the calls to add. The 8 single-choice rows are ids 1 to 8, with the odd
        // ids in chapter 1, and the last case row is id 41.
        for (int i = 0; i < n; ++i) rows.push_back(testing_support::Q(id++, tx, 1 + i % 2, key));
    };
    add(8, 1, "1");
    add(6, 2, "12");
    add(7, 3, "1");
    add(20, 5, "2");
    return rows;
}

class Exam : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        BuildAndChoose(testing_support::MakeBank("tk1", Rows(), 2));
        MainMdl::OpenBankDb();
        // StartTest reads s.AvailableCounts[1], so the bank is opened and recounted here, before
        // any test starts.
        Picking::RecountAvailable();
    }
    // A chapter test of every single-choice question, on the test screen.
    Formcsdt* StartTest(int minutes) {
        // Builds a run of single-choice questions only: TypeCounts is indexed by question type,
        // and slot 1 takes every available single-choice question. RunSize matches that count.
        // HandInMinutes is 0.
        auto& s = store::state();
        s.ExamMinutes = static_cast<store::Count>(minutes);
        s.HandInMinutes = 0;
        s.RunKind = "章节测试";
        s.TypeCounts = {0, s.AvailableCounts[1], 0, 0, 0, 0};
        s.RunSize = s.TypeCounts[1];
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void.
        EXPECT_TRUE(OPTkcs::StartChapterTest().ok);
        return static_cast<Formcsdt*>(ui::flow::OpenRun(ui::ScreenName::TestScreen));
    }
    Formcsdt* Test() const { Flush(); return ui::ScreenHost::instance().find<Formcsdt>(); }
    Form4* Card() const { Flush(); return ui::ScreenHost::instance().find<Form4>(); }
};

TEST_F(Exam, ClosingBeforeTheHandInHandsInAndCountsDownFromTheMinutesLeft) {
    // With 5 minutes (300 s), closing at 90 s left and at 150 s left must both leave ExamMinutes
    // at 2. The reopened clock then totals 2 × 60 = 120 s, so both sides of the 2-minute mark are
    // pinned.
    for (const int left : {90, 150}) {
        auto* t = StartTest(5);
        ASSERT_NE(t, nullptr);
        while (t->clock().remaining() > left) t->Timer1_Timer();
        t->close();
        auto* card = Card();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(store::state().HandedIn);
        EXPECT_EQ(store::state().ExamMinutes, 2) << left;
        EXPECT_EQ(Test(), nullptr);
        card->List1_Click(0);   // the test screen loads afresh
        t = Test();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->clock().total(), 120);
        EXPECT_FALSE(t->Check3->isVisible());
        // The next loop pass calls StartTest again. The screens, the HandedIn flag and the run
        // records are cleared first.
        ui::ScreenHost::instance().closeAllSilently();
        Flush();
        store::state().HandedIn = false;
        store::state().RunRecords.reset();
    }
}

TEST_F(Exam, TheTimeOutWhileTheCardShowsChangesNothing) {
    auto* t = StartTest(1);
    ASSERT_NE(t, nullptr);
    ClickNamed(t, "Label3_0");   // right
    // One tick before the hand-in. This is the 0:00:01 that TimeUsed must still show after the
    // timeout.
    t->Timer1_Timer();
    ClickNamed(t, "Command3");
    auto* card = Card();
    ASSERT_NE(card, nullptr);
    // Score and selnum are captured at the hand-in, so the timeout can be shown to change neither.
    const float score = store::state().RunScore;
    const auto selnum = openBank()->Scalar("select selnum from tk1 where id=1").toInt();
    while (t->Timer1->isActive()) t->Timer1_Timer();
    EXPECT_EQ(TextOf(t, "Label5"), "时间到！");
    EXPECT_EQ(Card(), card) << "the card stays";
    EXPECT_EQ(card->rightCount(), 1);
    EXPECT_FLOAT_EQ(store::state().RunScore, score);
    EXPECT_EQ(openBank()->Scalar("select selnum from tk1 where id=1").toInt(), selnum);
    EXPECT_EQ(store::state().TimeUsed, "0:00:01");
}

TEST_F(Exam, TheKeyboardChoosesAndMovesWithoutJudging) {
    auto* t = StartTest(10);
    ASSERT_NE(t, nullptr);
    // B is chosen but not judged: Label4 stays empty.
    QTest::keyClick(t, Qt::Key_B);
    EXPECT_EQ(TextOf(t, "Label4"), "");
    QTest::keyClick(t, Qt::Key_End);
    EXPECT_EQ(TextOf(t, "Label2").substr(0, 4), "8、");
    // Moving away records the choice. Option1[1] is B, and the answer sheet stores it as the
    // 1-based digit "2".
    QTest::keyClick(t, Qt::Key_Home);
    EXPECT_TRUE(t->Option1[1]->isChecked());
    EXPECT_EQ(store::state().AnswerSheet[1], "2");
}

TEST_F(Exam, SettingsFiltersCapsAndSteps) {
    auto* f = static_cast<FmKsst*>(ui::flow::Show(ui::ScreenName::ExamSettings));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Label5->isVisibleTo(f)) << "no indefinite questions: the row is hidden";
    EXPECT_EQ(f->Label9->y(), f->Label5->y()) << "and the case row takes its place";
    // The judgment count is clamped as the text is set, to the 7 in the bank.
    f->Text[5]->setText("10");
    EXPECT_EQ(f->Text[5]->text(), "7") << "7 judgment questions in the bank";
    f->Text[11]->setText("12");
    // The case-question count is only settled on losing focus, so the handler is called directly.
    // Here 12 becomes 15.
    f->Text11_LostFocus();
    EXPECT_EQ(f->Text[11]->text(), "15");
    f->Text[11]->setText("30");
    f->Text11_LostFocus();
    EXPECT_EQ(f->Text[11]->text(), "20") << "25, capped to the 20 case questions";
    f->Text[7]->clear();
    f->Text[7]->setFocus();
    // Typed key by key so the field's key filtering runs. A second point beeps once, and the
    // letter is dropped.
    QTest::keyClicks(f->Text[7], "1.5.x");
    EXPECT_EQ(f->Text[7]->text(), "1.5");
    EXPECT_EQ(platform.beeps, 1) << "the second point beeps, the letter is dropped silently";
    QTest::keyClicks(f->Text[1], "a");
    EXPECT_EQ(f->Text[1]->text(), "120");
}

TEST_F(Exam, SettingsRefuseAndSave) {
    auto& s = store::state();
    // Counts of 200 keep the bank caps out of the way, so the refusals below come from the
    // screen's own limits.
    s.AvailableCounts = {0, 200, 200, 200, 0, 200};
    auto* f = static_cast<FmKsst*>(ui::flow::Show(ui::ScreenName::ExamSettings));
    ASSERT_NE(f, nullptr);
    f->Command4_Click();   // 经济法
    EXPECT_EQ(TextOf(f, "Label6"), "共 61 题，合计 100 分");
    f->Command3_Click();   // 实务
    EXPECT_EQ(TextOf(f, "Label6"), "共 61 题，合计 100 分");
    prompter.clear();
    f->Text[1]->setText("2");
    // 2 minutes is refused and 3 is accepted further down.
    f->Command1_Click();
    EXPECT_EQ(prompter.texts().back(), "考试时间设置不正确，请重新调整！");
    f->Text[1]->setText("3");
    f->Text[2]->setText("3");
    // 61 is refused and 60 is accepted, even though the recount allows 200.
    f->Text[4]->setText("61");
    f->Command1_Click();
    EXPECT_EQ(prompter.texts().back(), "题量设置超过题库限制，请重新调整！");
    f->Text[4]->setText("60");
    f->Command1_Click();
    EXPECT_EQ(prompter.texts().back(), "已保存修改并更新参数！");
    EXPECT_EQ(s.ExamMinutes, 3);
    EXPECT_EQ(s.TypeCounts[2], 60);
    // The saved values are read from the second regid row. Text[4]'s 60 lands in MNduoxt and in
    // TypeCounts[2].
    auto row = openScore()->Prepare("select Tt, Tj, MNduoxt, MNalixt, QF from regid order by rowid limit 1 offset 1");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.Column(0).toInt(), 3);
    EXPECT_EQ(row.Column(1).toInt(), 3);
    EXPECT_EQ(row.Column(2).toInt(), 60);
    EXPECT_EQ(row.Column(3).toInt(), 15);
    EXPECT_DOUBLE_EQ(row.Column(4).toDouble(), 0.5);
}

TEST_F(Exam, FullSimulationThroughTheNoticeAndTheSettings) {
    auto& host = ui::ScreenHost::instance();
    // The bank is closed first, so the picker has to open it itself.
    MainMdl::CloseBankDb();
    auto* picker = host.show<Selfzcs>();
    ASSERT_NE(picker, nullptr);
    ClickNamed(picker, "Label5_2");
    ClickNamed(picker, "Command3");   // 全真模拟
    auto* notice = static_cast<Fmksxz*>(ui::flow::Find(ui::ScreenName::ExamNotice));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(TextOf(notice, "Label7"), "单项选择共 8 题，每题 1.5 分，共 12 分") << "capped to the bank";
    // With no indefinite questions, that row is hidden and the case row moves up to its place.
    EXPECT_FALSE(notice->Label10->isVisibleTo(notice));
    EXPECT_EQ(notice->Label14->y(), notice->Label10->y());
    ClickNamed(notice, "Command1");   // 更改设置
    auto* f = static_cast<FmKsst*>(ui::flow::Find(ui::ScreenName::ExamSettings));
    ASSERT_NE(f, nullptr);
    f->Text[11]->setText("4");
    f->Text11_LostFocus();
    // 4 case questions becomes 5 on losing focus. That saved 5 reappears in TypeCounts[5] once the
    // exam starts.
    EXPECT_EQ(f->Text[11]->text(), "5");
    ClickNamed(f, "Command1");         // 保存
    ClickNamed(f, "Command2");         // 返回
    notice = static_cast<Fmksxz*>(ui::flow::Find(ui::ScreenName::ExamNotice));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(TextOf(notice, "Label13"), "共 26 题，合计 41 分");
    ClickNamed(notice, "Command2");   // 开始考试
    auto* t = Test();
    ASSERT_NE(t, nullptr);
    auto& s = store::state();
    EXPECT_EQ(s.QuestionCount, 26);
    EXPECT_EQ(s.TypeCounts[5], 5) << "one case block of the saved count";
    EXPECT_EQ(s.RunTitle, s.BankTitle + "全真模拟");
    EXPECT_EQ(s.ChapterLabel, "全部试题");
    EXPECT_TRUE(s.ExamScoring);
}

}  // namespace
