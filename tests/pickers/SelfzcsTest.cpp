// The chapter picker: live counts by chapter, history filter and type, the
// run start, and the clearing and deletion of marks.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "pickers/Selfzcs.h"
#include "ui/Flow.h"
#include "pickers/Seltkfg.h"
#include "practice/Formlxdt.h"
#include "practice/Formlxty.h"
#include "store/Settings.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Geometry.h"

using testing_support::ClickNamed;
using testing_support::Flush;
using testing_support::TextOf;

namespace {

// Builds a question row through testing_support::Q, giving types 1 and 3 the key "1" and every
// other type "13". The counters store one more than the real count, so the default selnum 1 and
// rightnum 1 mean never answered, and selnum 3 with rightnum 2 reads as answered twice and right
// once.
store::QuestionRow Row(int id, int tx, int zh, int selnum = 1, int rightnum = 1, bool bz = false) {
    auto q = testing_support::Q(id, tx, zh, tx == 1 || tx == 3 ? "1" : "13");
    q.selnum = selnum;
    q.rightnum = rightnum;
    q.bz = bz;
    return q;
}

// Ten questions of all five types over three chapters.
std::vector<store::QuestionRow> AllTypes() {
    // Chapter 1 holds ids 1, 4 and 6, chapter 2 holds 2, 3, 5 and 8, and chapter 3 holds 7, 9 and
    // 10. By type there are three of type 1, two each of types 2, 3 and 5, and one of type 4,
    // which are the numbers the type boxes show.
    return {Row(1, 1, 1), Row(2, 1, 2), Row(3, 1, 2), Row(4, 2, 1), Row(5, 2, 2),
            Row(6, 3, 1), Row(7, 3, 3), Row(8, 4, 2), Row(9, 5, 3), Row(10, 5, 3)};
}

// Each test opens the picker on a freshly written bank and checks both the screen and the bank
// file behind it.
class Picker : public testing_support::ScreenFixture {
protected:
    // Writes the bank, records it as the bank choice does and opens the picker.
    Selfzcs* Open(std::vector<store::QuestionRow> rows, int chapters = 3) {
        // Writes the rows into table tk1 with the given number of chapters. show returns nullptr
        // when the picker cannot open, as the missing-file test relies on.
        BuildAndChoose(testing_support::MakeBank("tk1", std::move(rows), chapters));
        return ui::ScreenHost::instance().show<Selfzcs>();
    }
    // Label1 is the running caption of how many questions the current choice picks.
    static std::string Label1(Selfzcs* p) { return p->Label1->text().toStdString(); }
    // Reads the bank file directly, so assertions see what was written rather than the screen's
    // cached counts. The condition is pasted after "where" as it stands, so "1=1" counts every
    // row.
    int CountWhere(const std::string& condition) const {
        return static_cast<int>(openBank()->Scalar("select count(*) from tk1 where " + condition).toInt());
    }
};

TEST_F(Picker, FreshLoadShowsBankTotalsAndTicksFourTypes) {
    auto& s = store::state();
    // Both counters are seeded with non-zero values so the test can show that opening the picker
    // resets them to 0.
    s.FirstRightCount = 4;
    s.FirstAnswerCount = 9;
    auto rows = AllTypes();
    rows[0].selnum = 3;   // answered twice, right once: not mastered
    rows[0].rightnum = 2;
    rows[1].selnum = 3;   // answered twice, right twice: mastered
    rows[1].rightnum = 3;
    auto* p = Open(rows);
    ASSERT_NE(p, nullptr);
    // Only ids 1 and 2 have selnum above 1, which gives 已做过2题. Of those, only id 2 has rightnum
    // equal to selnum, which gives 已掌握1题.
    EXPECT_EQ(p->windowTitle().toStdString(),
              "智能筛选试题--测试tk1 共10题 已做过2题 已掌握1题 " + s.ProgramTitle);
    EXPECT_EQ(s.FirstRightCount, 0);
    EXPECT_EQ(s.FirstAnswerCount, 0);
    // All five types exist, so every box is shown. The case-question box (type 5) starts unticked
    // and the other four start ticked.
    for (int t = 1; t <= 5; ++t) {
        EXPECT_TRUE(p->typeBox(t)->isVisible()) << t;
        EXPECT_EQ(p->typeBox(t)->isChecked(), t != 5) << t;
    }
    EXPECT_EQ(TextOf(p, "Check1"), "单项选择（3）");
    EXPECT_EQ(TextOf(p, "Check2"), "多项选择（2）");
    EXPECT_EQ(TextOf(p, "Check3"), "判断选择（2）");
    EXPECT_EQ(TextOf(p, "Check4"), "不定选择（1）");
    EXPECT_EQ(TextOf(p, "Check5"), "不定选择（2）");
    // At first the label shows the whole bank (10), while pickedTotal already sums the ticked
    // types, 3+2+2+1 = 8.
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（10）") << "the bank total at first";
    EXPECT_EQ(p->pickedTotal(), 8);
    EXPECT_EQ(TextOf(p, "Label5_0"), "全部试题（10）");
    EXPECT_EQ(TextOf(p, "Label5_3"), "第3章");
    EXPECT_EQ(TextOf(p, "Label6_0"), "所选章节总题数（10）");
    EXPECT_TRUE(p->Option1[0]->isChecked());
    EXPECT_TRUE(p->Option2[0]->isChecked());
    EXPECT_EQ(s.ChapterLabel, "全部试题");
    EXPECT_EQ(p->workingTitle(), "测试tk1全部试题");
    EXPECT_TRUE(s.ChapterFilter.empty());
    EXPECT_TRUE(s.HistoryFilter.empty());

    // Ticking Check5 adds its two questions, so all ten count. Unticking Check1 then removes its
    // three: 10 - 3 = 7.
    ClickNamed(p, "Check5");
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（10）");
    ClickNamed(p, "Check1");
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（7）");
    EXPECT_EQ(p->pickedTotal(), 7);
}

TEST_F(Picker, MissingTypesHideTheirBoxes) {
    // Types 1, 3 and 5 are present and type 4 is absent. Check4 is hidden and Check5 moves up into
    // its place instead of leaving a gap.
    auto* p = Open({Row(1, 1, 1), Row(2, 3, 1), Row(3, 5, 2)});
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Check4->isVisible());
    EXPECT_TRUE(p->Check5->isVisible());
    EXPECT_EQ(p->Check5->pos(), p->Check4->pos()) << "the case box takes the fourth place";
}

TEST_F(Picker, BankWithoutCaseQuestionsHidesTheFifthBox) {
    auto* p = Open({Row(1, 1, 1), Row(2, 4, 1)});
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Check4->isVisible());
    EXPECT_FALSE(p->Check5->isVisible());
}

// Chapter 2 with the four default types holds four questions. The wrong-answer filters then count
// selnum-rightnum within that chapter only.
TEST_F(Picker, ChapterThenFilterCountsPerType) {
    // Chapter 2: ids 2, 3 (type 1), 5 (type 2), 8 (type 4).
    auto rows = AllTypes();
    rows[1].selnum = 3;   // id 2: wrong twice
    rows[1].rightnum = 1;
    rows[4].selnum = 2;   // id 5: wrong once
    rows[4].rightnum = 1;
    rows[0].selnum = 2;   // id 1 (chapter 1): wrong once, not counted
    rows[0].rightnum = 1;
    auto* p = Open(rows);
    auto& s = store::state();
    // Clicking a chapter's caption selects its option and stores the SQL fragment used for it. The
    // space inside " and zh= 2" is part of the expected text.
    ClickNamed(p, "Label5_2");
    EXPECT_TRUE(p->Option2[2]->isChecked());
    EXPECT_EQ(s.ChapterFilter, " and zh= 2");
    EXPECT_EQ(TextOf(p, "Label6_0"), "所选章节总题数（4）");
    EXPECT_EQ(s.ChapterLabel, "第2章");
    EXPECT_EQ(p->workingTitle(), "测试tk1第2章");
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（4）");

    // At least one wrong answer in chapter 2 means ids 2 and 5, so type 1 shows 1, type 2 shows 1
    // and type 4 shows 0, for a picked total of 2. The chapter total stays at 4.
    ClickNamed(p, "Label6_4");   // 一次及以上做错
    EXPECT_TRUE(p->Option1[4]->isChecked());
    EXPECT_EQ(s.HistoryFilter, " and selnum-rightnum>0 ");
    EXPECT_EQ(s.AvailableCounts[1], 1);
    EXPECT_EQ(s.AvailableCounts[2], 1);
    EXPECT_EQ(s.AvailableCounts[4], 0);
    EXPECT_EQ(TextOf(p, "Check1"), "单项选择（1）");
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（2）");
    EXPECT_EQ(TextOf(p, "Label6_0"), "所选章节总题数（4）") << "the chapter's full count";

    // Two or more wrong answers leaves only id 2, whose selnum-rightnum is 3-1 = 2.
    ClickNamed(p, "Label6_5");   // 二次及以上做错
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（1）");

    // Back to all questions: the row's caption as it now reads.
    ClickNamed(p, "Label5_0");
    // When chosen by a click, the all-questions row stores its caption as it then reads, count
    // included. This differs from the fresh load, which stores the plain 全部试题.
    EXPECT_EQ(s.ChapterLabel, "全部试题（10）");
    EXPECT_EQ(p->workingTitle(), "测试tk1全部试题（10）");
    EXPECT_EQ(TextOf(p, "Label6_0"), "所选章节总题数（10）");
}

TEST_F(Picker, NoTypeTickedStartsNothing) {
    auto rows = AllTypes();
    rows[0].havesel = 1;   // a mark left by an earlier run
    auto* p = Open(rows);
    // Unticking the four boxes that start ticked leaves no type chosen, so the count drops to 0.
    for (int t = 1; t <= 4; ++t) ClickNamed(p, ("Check" + std::to_string(t)).c_str());
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（0）");
    // Command2 starts the run. With nothing picked it shows one Ok-only prompt and opens no
    // practice screen. The picker stays, the old havesel mark is kept, and no run records are
    // created.
    ClickNamed(p, "Command2");
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"题目数量不能为零！"});
    EXPECT_EQ(prompter.shown[0].buttons, store::MsgButtons::Ok);
    EXPECT_EQ(ui::ScreenHost::instance().find<Formlxty>(), nullptr);
    EXPECT_EQ(ui::ScreenHost::instance().find<Selfzcs>(), p);
    EXPECT_EQ(CountWhere("havesel=1"), 1);
    EXPECT_EQ(store::state().RunRecords, nullptr);

    // The refused start leaves the titles of the next choice as they were.
    ClickNamed(p, "Check1");
    // After the refused start, ticking type 1 and choosing chapter 2 makes a valid choice. The run
    // then takes its title from the picker's working title.
    ClickNamed(p, "Label5_2");
    EXPECT_EQ(p->workingTitle(), "测试tk1第2章");
    ClickNamed(p, "Command2");
    Flush();
    auto* f = ui::ScreenHost::instance().find<Formlxty>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(store::state().RunTitle, "测试tk1第2章");
}

// The counts on screen were taken while the bank had ten rows. Start still refuses once the rows
// are deleted, so it checks the file at click time rather than trusting the displayed counts.
TEST_F(Picker, BankEmptiedSinceTheCountsStartsNothing) {
    auto* p = Open(AllTypes());
    openBank()->Exec("delete from tk1");
    ClickNamed(p, "Command2");
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"题目数量不能为零！"});
    EXPECT_EQ(ui::ScreenHost::instance().find<Formlxty>(), nullptr);
    EXPECT_EQ(ui::ScreenHost::instance().find<Selfzcs>(), p);
}

TEST_F(Picker, ChapterPracticeStartsTheRunOnThePlainScreen) {
    auto* p = Open(AllTypes());
    auto& s = store::state();
    ClickNamed(p, "Label5_2");
    // Chapter 2 with the default types gives TypeCounts indexed by type: 2 of type 1 (ids 2 and
    // 3), 1 of type 2 (id 5) and 1 of type 4 (id 8), for a run of 4. The first question shown is
    // id 2.
    ClickNamed(p, "Command2");
    // Runs pending events so the switch from the picker to the practice screen has taken place
    // before the lookups.
    Flush();
    auto* f = ui::ScreenHost::instance().find<Formlxty>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ui::ScreenHost::instance().find<Selfzcs>(), nullptr);
    EXPECT_EQ(s.RunKind, "章节练习");
    EXPECT_EQ(s.RunTitle, "测试tk1第2章");
    EXPECT_FALSE(s.ExamScoring);
    EXPECT_EQ(s.TypeCounts, (std::array<store::Count, 6>{0, 2, 1, 0, 1, 0}));
    EXPECT_EQ(s.RunSize, 4);
    EXPECT_EQ(s.QuestionCount, 4);
    EXPECT_EQ(f->Label2->text().toStdString(), "1、第2题的题干");
    EXPECT_EQ(f->windowTitle().toStdString(),
              "测试tk1第2章——共4题  " + s.ProgramTitle + "  机号：" + s.MachineName);
    EXPECT_NE(s.BankDb, nullptr);
}

TEST_F(Picker, TickedCaseQuestionsOpenTheCaseScreen) {
    auto* p = Open(AllTypes());
    // Ticking the case-question box sends the run to the case screen, Formlxdt, and sets CaseMode,
    // instead of opening the plain screen.
    ClickNamed(p, "Check5");
    ClickNamed(p, "Command2");
    Flush();
    EXPECT_NE(ui::ScreenHost::instance().find<Formlxdt>(), nullptr);
    EXPECT_EQ(ui::ScreenHost::instance().find<Formlxty>(), nullptr);
    EXPECT_TRUE(store::state().CaseMode);
}

TEST_F(Picker, FullSimulationRecordsTheWholeBankAndOpensTheNotice) {
    auto* p = Open(AllTypes());
    // The chapter and history choices made before 全真模拟 are discarded. The run covers the whole
    // bank under exam scoring, carries the bank's own title and opens the exam notice.
    ClickNamed(p, "Label5_1");
    ClickNamed(p, "Label6_2");
    ClickNamed(p, "Command3");   // 全真模拟
    Flush();
    const auto& s = store::state();
    EXPECT_EQ(s.ChapterLabel, "全部试题");
    EXPECT_EQ(s.RunKind, "全真模拟");
    EXPECT_TRUE(s.ExamScoring);
    EXPECT_TRUE(s.ChapterFilter.empty());
    EXPECT_TRUE(s.HistoryFilter.empty());
    EXPECT_EQ(s.RunTitle, s.BankTitle);
    EXPECT_NE(ui::flow::Find(ui::ScreenName::ExamNotice), nullptr);
    EXPECT_EQ(ui::ScreenHost::instance().find<Selfzcs>(), nullptr);
}

TEST_F(Picker, ClearingMarksAsksThenUnmarksEveryType) {
    auto rows = AllTypes();
    rows[0].bz = true;
    rows[8].bz = true;   // a case question
    auto* p = Open(rows);
    // Only the marked filter is applied. Id 9 is a case question and its box is unticked, so only
    // id 1 counts.
    ClickNamed(p, "Label6_8");   // 选择已标记试题
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（1）");

    // The first answer acknowledges the count and the second cancels the critical warning, so no
    // mark is removed. The count of 2 includes the case question.
    prompter.answers = {store::MsgResult::Ok, store::MsgResult::Cancel};
    ClickNamed(p, "Label3");
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "所选题库标记的总题数（2）");
    EXPECT_EQ(prompter.shown[1].text,
              "所选题库中标记的试题将被去掉所做标记，\r只是去掉标记，标记的试题并不会被删除。");
    EXPECT_EQ(prompter.shown[1].icon, store::MsgIcon::Critical);
    EXPECT_EQ(prompter.shown[1].buttons, store::MsgButtons::OkCancel);
    EXPECT_EQ(CountWhere("bz=1"), 2);

    prompter.clear();
    // With the recorded prompts cleared, a second click runs through to the final notice. bz is
    // cleared on both rows, case question included, and the counts are refreshed from the file, so
    // the marked filter now gives 0.
    ClickNamed(p, "Label3");
    EXPECT_EQ(prompter.texts().back(), "已经全部去掉本题库中试题的标注");
    EXPECT_EQ(CountWhere("bz=1"), 0);
    EXPECT_EQ(Label1(p), "当前您挑选的试题数为：（0）") << "the counts follow the bank";
}

TEST_F(Picker, NothingMarkedStopsAfterTheCount) {
    auto* p = Open(AllTypes());
    // With nothing marked, both clearing (Label3) and deleting (Label2) stop after showing a count
    // of 0.
    ClickNamed(p, "Label3");
    ClickNamed(p, "Label2");
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"所选题库标记的总题数（0）", "所选题库标记的总题数（0）"}));
}

TEST_F(Picker, DeletingMarksRemovesMarkedQuestionsButCases) {
    auto rows = AllTypes();
    rows[0].bz = true;
    rows[3].bz = true;
    rows[9].bz = true;   // a marked case question stays
    auto* p = Open(rows);
    // Ids 1, 4 and 10 are marked, but the count shown for deletion is 2 because case questions are
    // left out. Unlike clearing, deleting removes rows and keeps id 10 marked.
    ClickNamed(p, "Label2");
    ASSERT_EQ(prompter.shown.size(), 3u);
    EXPECT_EQ(prompter.shown[0].text, "所选题库标记的总题数（2）");
    EXPECT_EQ(prompter.shown[1].text, "所选题库中标记的试题将彻底被删除，\r删除后试题将不能恢复，请慎重！");
    EXPECT_EQ(prompter.shown[1].icon, store::MsgIcon::Critical);
    EXPECT_EQ(prompter.shown[2].text, "已经彻底删除本题库中标记的试题");
    EXPECT_EQ(CountWhere("1=1"), 8);
    EXPECT_EQ(CountWhere("id=10 and bz=1"), 1);
    // With id 1 gone, type 1 drops from 3 to 2, and the window title now reports 共8题.
    EXPECT_EQ(TextOf(p, "Check1"), "单项选择（2）");
    EXPECT_NE(p->windowTitle().toStdString().find(" 共8题 "), std::string::npos);
}

TEST_F(Picker, DeletionThatFailsIsReportedNotAnnounced) {
    auto rows = AllTypes();
    rows[0].bz = true;
    auto* p = Open(rows);
    // The trigger aborts every delete on tk1, so the deletion fails. The third prompt reports the
    // failure as a warning instead of the success text, and all ten rows remain.
    openBank()->Exec("create trigger keep before delete on tk1 begin select raise(abort, '只读'); end");
    ClickNamed(p, "Label2");
    ASSERT_EQ(prompter.shown.size(), 3u);
    EXPECT_NE(prompter.shown[2].text.find("没有删除"), std::string::npos) << prompter.shown[2].text;
    EXPECT_EQ(prompter.shown[2].icon, store::MsgIcon::Warning);
    for (const auto& m : prompter.shown) EXPECT_NE(m.text, "已经彻底删除本题库中标记的试题");
    EXPECT_EQ(CountWhere("1=1"), 10);
}

TEST_F(Picker, BackPictureReturnsToTheBankChoice) {
    auto* p = Open(AllTypes());
    // Image1 closes the picker and returns to the bank choice, Seltkfg.
    ClickNamed(p, "Image1");
    Flush();
    EXPECT_EQ(ui::ScreenHost::instance().find<Selfzcs>(), nullptr);
    EXPECT_NE(ui::ScreenHost::instance().find<Seltkfg>(), nullptr);
}

TEST_F(Picker, MissingBankFileIsToldAndThePickerDoesNotOpen) {
    auto& s = store::state();
    // No bank file is built, only the table name and title are set. Opening the picker gives one
    // warning titled with the program title, and no screen opens.
    s.BankTable = "tk1";
    s.RunTitle = "测试";
    EXPECT_EQ(ui::ScreenHost::instance().show<Selfzcs>(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, s.ProgramTitle);
    EXPECT_EQ(prompter.shown[0].icon, store::MsgIcon::Warning);
}

TEST_F(Picker, ManyChaptersStackDownwardsInAScrollingList) {
    std::vector<store::QuestionRow> rows;
    // Twenty chapters give 21 captions: the all-questions row plus one per chapter.
    for (int id = 1; id <= 20; ++id) rows.push_back(Row(id, 1, id));
    auto* p = Open(rows, 20);
    ASSERT_EQ(p->Label5.size(), 21u);
    // Rows sit 375 twips apart plus a 70-twip gap, converted to pixels. The one-pixel tolerance
    // allows for rounding in that conversion.
    const int step = ui::TwipsToPx(375 + 70);
    for (size_t r = 1; r < p->Label5.size(); ++r)
        EXPECT_NEAR(p->Label5[r]->y() - p->Label5[r - 1]->y(), step, 1);
    auto* list = p->findChild<QScrollArea*>("ChapterList");
    ASSERT_NE(list, nullptr);
    // The list's content is taller than its viewport, so the later chapters are reached by
    // scrolling, and the last one still selects correctly.
    EXPECT_GT(list->widget()->height(), list->viewport()->height());
    ClickNamed(p, "Label5_20");
    EXPECT_EQ(store::state().ChapterFilter, " and zh= 20");
    EXPECT_EQ(TextOf(p, "Label6_0"), "所选章节总题数（1）");
}

}  // namespace
