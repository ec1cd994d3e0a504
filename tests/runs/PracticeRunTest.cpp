// Practice run start, the marking step and the redo of wrong questions.
#include <algorithm>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "runs/FirstAnswers.h"
#include "runs/OPTklx.h"
#include "runs/Picking.h"
#include "runs/ShownQuestion.h"
#include "store/TextCodec.h"
#include "tests/runs/RunsSupport.h"

namespace {

using runs_test::Row;
using store::state;

class PracticeRunTest : public runs_test::RunsFixture {};

// Types 1 and 3 on chapter 2 with "一次及以上做错": only those rows, by type,
// then rising selnum/rightnum as a real quotient, then falling selnum, then id.
TEST_F(PracticeRunTest, FilteredRunIsOrderedByTypeRatioAnswersAndId) {
    OpenBank({
        Row(1, 1, 2, 3, 1),    // ratio 3
        Row(2, 1, 2, 2, 1),    // ratio 2, answered twice
        Row(3, 1, 2, 4, 2),    // ratio 2, answered four times: before 2
        Row(4, 1, 2, 1, 1),    // never answered: filtered out
        Row(5, 1, 1, 3, 1),    // other chapter
        Row(6, 2, 2, 2, 1),    // type not ticked
        Row(7, 3, 2, 3, 2),    // 1.5 (integer division would make it 1)
        Row(8, 3, 2, 5, 4),    // 1.25: first of type 3
        Row(9, 3, 2, 6, 4),    // 1.5 with more answers: before 7
        Row(10, 3, 2, 3, 2),   // 1.5 like 7, same answers: after 7 by id
        Row(11, 3, 2, 2, 2),   // never wrong: filtered out
    });
    auto& s = state();
    Tick({1, 3});
    s.ChapterFilter = " and zh= 2";
    s.HistoryFilter = Picking::HistoryFilterFor(4);
    s.FirstRightCount = 5;
    s.CaseMode = true;
    s.AnswerSheet = {"", "1", "2", "1", "1", "1", "1", "1"};   // a previous run's answers

    const auto r = OPTklx::StartPracticeRun();

    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.caseMode);
    EXPECT_FALSE(s.CaseMode);
    EXPECT_EQ(RunIds(), (std::vector<int>{3, 2, 1, 8, 9, 7, 10}));
    EXPECT_EQ(s.QuestionCount, 7);
    EXPECT_EQ(s.RunRecords->AbsolutePosition(), 1);
    EXPECT_EQ(s.FirstRightCount, 0);
    // The keys are read with the questions, as they are shown.
    EXPECT_EQ(s.AnswerKey, std::vector<std::string>(8));
    EXPECT_EQ(s.AnswerSheet, std::vector<std::string>(8));
    s.RunRecords->MoveTo(4);
    runs::CurrentQuestion();
    EXPECT_EQ(s.AnswerKey, (std::vector<std::string>{"", "", "", "", "1", "", "", ""}));
    OPTklx::WriteRunMarks();
    EXPECT_EQ(MarkedIds(), (std::vector<int>{1, 2, 3, 7, 8, 9, 10}));
}

// With case questions every row, also those of types 1 to 4, comes by type
// and id, so the rows of a case stay together.
TEST_F(PracticeRunTest, RunWithCaseQuestionsIsOrderedByTypeAndId) {
    OpenBank({
        Row(1, 1, 1, 5, 1), Row(2, 1, 1, 1, 1), Row(3, 2, 1, 4, 1), Row(4, 2, 1, 2, 2),
        Row(5, 5, 1, 3, 1), Row(6, 5, 1, 1, 1), Row(7, 4, 1, 6, 1), Row(8, 3, 1, 9, 1),
    });
    Tick({1, 2, 3, 4, 5});

    const auto r = OPTklx::StartPracticeRun();

    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.caseMode);
    EXPECT_TRUE(state().CaseMode);
    EXPECT_EQ(RunIds(), (std::vector<int>{1, 2, 3, 4, 8, 7, 5, 6}));
    state().RunRecords->MoveTo(3);
    EXPECT_EQ(runs::CurrentQuestion().id, 3);
    EXPECT_EQ(state().AnswerKey[3], "13");
}

// Marks left by an interrupted run (or a test of another chapter) never
// enter the new run; the marks after the start are exactly the run's rows.
TEST_F(PracticeRunTest, StaleMarksNeverEnterARun) {
    auto stale = [](store::QuestionRow q) { q.havesel = 1; return q; };
    OpenBank({Row(1, 1, 1), stale(Row(2, 1, 2)), stale(Row(3, 2, 1)), Row(4, 1, 1),
              stale(Row(5, 5, 1))});
    openBank()->Exec("update lxt set havesel=null where id=3; update lxt set havesel=7 where id=5");
    Tick({1});
    state().ChapterFilter = " and zh= 1";

    ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
    OPTklx::WriteRunMarks();

    EXPECT_EQ(RunIds(), (std::vector<int>{1, 4}));
    EXPECT_EQ(MarkedIds(), (std::vector<int>{1, 4}));
    EXPECT_EQ(openBank()->Scalar("select count(*) from lxt where havesel is not 0 and havesel is not 1")
                  .toInt(), 0);
}

// The bank lost the rows since the picker counted them: nothing is opened
// and the caller is told so.
TEST_F(PracticeRunTest, NoRowLeftOpensNothing) {
    OpenBank({Row(1, 1, 1), Row(2, 2, 1)});
    Tick({3});
    state().QuestionCount = 4;

    const auto r = OPTklx::StartPracticeRun();

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(state().RunRecords, nullptr);
    EXPECT_TRUE(MarkedIds().empty());
}

// The marks are written after the start (the learner does not wait for
// them), yet the file ends as if they had been written at the start: the run's
// first write, its close or WriteRunMarks, whichever comes first, writes them
// before anything else, once.
TEST_F(PracticeRunTest, MarksWrittenLaterEndAsIfWrittenAtTheStart) {
    auto stale = [](store::QuestionRow q) { q.havesel = 1; return q; };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<int> marked;
    };
    const Case cases[] = {
        {"written when asked", [] { OPTklx::WriteRunMarks(); }, {2, 3, 4}},
        {"a right first answer before them", [] { runs::WriteFirstAnswer(true); }, {3, 4}},
        {"a wrong first answer before them", [] { runs::WriteFirstAnswer(false); }, {2, 3, 4}},
        {"a mark set before them",
         [] {
             state().RunRecords->SetField("bz", store::Value(true));
             state().RunRecords->Update();
         },
         {2, 3, 4}},
        {"the run closed before them", [] { state().RunRecords->Close(); }, {2, 3, 4}},
    };
    // Another program changes a row of the run so that the run's condition no
    // longer selects it: the marks still hold exactly the run's rows.
    auto otherWriter = [this] {
        openBank()->Exec("update lxt set tx = 3 where id = 3");
        OPTklx::WriteRunMarks();
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"another program's write before them", otherWriter, {2, 3, 4}});
    for (const auto& c : all) {
        SCOPED_TRACE(c.name);
        OpenBank({Row(1, 2, 1), Row(2, 1, 1), Row(3, 1, 1), stale(Row(4, 1, 1)), stale(Row(5, 3, 1))});
        Tick({1});
        ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
        EXPECT_TRUE(OPTklx::RunMarksPending());
        EXPECT_EQ(MarkedIds(), (std::vector<int>{4, 5})) << "nothing written at the start";
        ASSERT_EQ(runs::CurrentQuestion().id, 2);
        c.act();
        EXPECT_FALSE(OPTklx::RunMarksPending());
        EXPECT_EQ(MarkedIds(), c.marked);
        state().RunRecords.reset();
        MainMdl::CloseBankDb();
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(bankFile().string() + end);
    }
}

// Marks that cannot be written stay owed: the answer that needed them is not
// written either, and both go through once the file can be written again.
TEST_F(PracticeRunTest, MarksThatCannotBeWrittenStayPending) {
    OpenBank({Row(1, 1, 1), Row(2, 1, 1)});
    Tick({1});
    ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
    auto other = openBank();
    other->Exec("begin immediate");
    EXPECT_THROW(OPTklx::WriteRunMarks(), store::StoreError);
    EXPECT_TRUE(OPTklx::RunMarksPending());
    EXPECT_THROW(runs::WriteFirstAnswer(true), store::StoreError);
    other->Exec("rollback");
    runs::WriteFirstAnswer(true);
    EXPECT_FALSE(OPTklx::RunMarksPending());
    EXPECT_EQ(MarkedIds(), (std::vector<int>{2}));
}

// A stored stem or explanation with a damaged byte shows everything that can
// be read, with U+FFFD in place of the rest.
TEST_F(PracticeRunTest, DamagedTextShowsWhatCanBeRead) {
    OpenBank({Row(1, 1, 1)});
    const std::string& a = state().TextAlphabet;
    const std::string damaged = "#A";   // no pair of the alphabet
    openBank()->Exec("update lxt set tm = ?, jx = ? where id = 1",
                     {store::Value(MyFnMdl::ScrambleText("资产", a) + damaged + MyFnMdl::ScrambleText("负债", a)),
                      store::Value(damaged + MyFnMdl::ScrambleText("见第一章", a))});
    Tick({1});
    ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
    EXPECT_EQ(runs::CurrentQuestion().stem, "资产\xEF\xBF\xBD负债");
    state().CurrentPos = 1;   // as the screen sets it
    EXPECT_EQ(runs::ShortExplanation(), "  【正确答案：A】 \xEF\xBF\xBD见第一章");
}

TEST_F(PracticeRunTest, MarkFilteredQuestionsMarksEveryPassingRowOfTheType) {
    OpenBank({Row(1, 2, 1, 2, 1), Row(2, 2, 1, 1, 1), Row(3, 2, 2, 2, 1), Row(4, 1, 1, 2, 1)});
    state().ChapterFilter = " and zh= 1";
    state().HistoryFilter = Picking::HistoryFilterFor(1);

    OPTklx::MarkFilteredQuestions(2);

    EXPECT_EQ(MarkedIds(), (std::vector<int>{1}));
}

// What the practice screens write for a first answer of a pass.
void AnswerCurrent(bool right) {
    auto& rs = *state().RunRecords;
    rs.SetField("selnum", rs.Field("selnum").toInt() + 1);
    if (right) {
        rs.SetField("rightnum", rs.Field("rightnum").toInt() + 1);
        rs.SetField("havesel", 0);
    }
    rs.Update();
}

TEST_F(PracticeRunTest, RedoAfterAllWrongHoldsTheSameQuestionsByTypeAndId) {
    OpenBank({Row(1, 2, 1), Row(2, 1, 1, 3, 1), Row(3, 1, 1), Row(4, 3, 1, 2, 1)});
    Tick({1, 2, 3});
    ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
    const auto firstPass = RunIds();
    ASSERT_EQ(firstPass, (std::vector<int>{3, 2, 1, 4}));
    auto& rs = *state().RunRecords;
    for (rs.MoveFirst(); !rs.AtEOF(); rs.MoveNext()) AnswerCurrent(false);
    rs.Close();

    const auto r = OPTklx::RedoWrongQuestions();

    ASSERT_TRUE(r.ok);
    EXPECT_EQ(RunIds(), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(state().QuestionCount, 4);
    EXPECT_EQ(state().AnswerKey, (std::vector<std::string>{"", "1", "1", "13", "1"}));
}

// Only the questions still marked come back; QuestionCount stays the first
// pass's size while the arrays follow the redo's rows. The case mode is kept.
TEST_F(PracticeRunTest, RedoHoldsTheWrongAndUnansweredAndKeepsQuestionCount) {
    OpenBank({Row(1, 1, 1), Row(2, 1, 1), Row(3, 5, 1), Row(4, 5, 1), Row(5, 2, 1)});
    Tick({1, 2, 5});
    ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
    auto& rs = *state().RunRecords;
    rs.MoveFirst();
    AnswerCurrent(true);    // 1
    rs.MoveNext();
    AnswerCurrent(false);   // 2
    rs.MoveNext();
    AnswerCurrent(true);    // 5
    state().FirstRightCount = 2;
    state().AnswerSheet[1] = "1";
    rs.Close();

    const auto r = OPTklx::RedoWrongQuestions();

    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.caseMode);
    EXPECT_EQ(RunIds(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(state().QuestionCount, 5);
    EXPECT_EQ(state().AnswerKey.size(), 4u);
    EXPECT_EQ(state().AnswerSheet, std::vector<std::string>(4));
    EXPECT_EQ(state().FirstRightCount, 2);
    EXPECT_EQ(state().RunRecords->AbsolutePosition(), 1);
}

TEST_F(PracticeRunTest, RedoWithNothingLeftTellsTheCaller) {
    OpenBank({Row(1, 1, 1)});
    Tick({1});
    ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
    AnswerCurrent(true);
    state().RunRecords->Close();

    const auto r = OPTklx::RedoWrongQuestions();

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(state().RunRecords, nullptr);
    EXPECT_EQ(state().QuestionCount, 1);
}

TEST_F(PracticeRunTest, UnknownBankTableIsAStoreErrorAndChangesNothing) {
    OpenBank({Row(1, 1, 1)});
    Tick({1});
    state().BankTable = "lxt\" set havesel=1; --";

    EXPECT_THROW(OPTklx::StartPracticeRun(), store::StoreError);
    EXPECT_TRUE(MarkedIds().empty());
}

}  // namespace
