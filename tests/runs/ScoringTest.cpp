// Scores, statistics of a hand-in, and the score history row.
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "runs/FirstAnswers.h"
#include "runs/Scoring.h"
#include "runs/TestRuns.h"
#include "tests/runs/RunsSupport.h"

namespace {

using runs_test::Row;
using store::state;

// Answer sheet and key of a run: one entry per position, [0] unused.
void SetRun(std::vector<std::string> key, std::vector<std::string> sheet) {
    // Puts a blank at position 0 so answers are addressed from 1; QuestionCount excludes it, e.g.
    // a key of three answers gives 3.
    auto& s = state();
    key.insert(key.begin(), "");
    sheet.insert(sheet.begin(), "");
    s.QuestionCount = static_cast<store::Count>(key.size() - 1);
    s.AnswerKey = key;
    s.AnswerSheet = sheet;
}

// The scoring functions read the shared store::state(), so it is reset before and after each test
// to keep cases independent.
class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override { store::ResetState(); }
    void TearDown() override { store::ResetState(); }
};

TEST_F(ScoreTest, PercentCorrectIsTheWholePercentRoundedDown) {
    struct Case { int right, wrong, empty, percent; };
    // A partial answer ("13" for "134") counts as wrong and empty answers stay in the divisor: 2
    // right and 1 empty gives 66, not 100; 57 of 100 must stay 57.
    const Case cases[] = {
        {7, 3, 0, 70}, {2, 1, 0, 66}, {2, 0, 1, 66}, {29, 71, 0, 29}, {0, 5, 0, 0},
        {5, 0, 0, 100}, {1, 0, 2, 33}, {57, 0, 43, 57},
    };
    for (const auto& c : cases) {
        std::vector<std::string> key, sheet;
        for (int i = 0; i < c.right; ++i) key.push_back("134"), sheet.push_back("134");
        for (int i = 0; i < c.wrong; ++i) key.push_back("134"), sheet.push_back("13");
        for (int i = 0; i < c.empty; ++i) key.push_back("2"), sheet.push_back("");
        SetRun(key, sheet);
        EXPECT_EQ(MyFnMdl::PercentCorrect(), c.percent)
            << c.right << " right, " << c.wrong << " wrong, " << c.empty << " empty";
    }
}

TEST(WholePercent, HandlesAnEmptyRun) {
    // An empty run gives 0 instead of dividing by zero.
    EXPECT_EQ(MyFnMdl::WholePercent(0, 0), 0);
    EXPECT_EQ(MyFnMdl::WholePercent(3, 3), 100);
}

// The practice screens' first-correct rate follows the score's rule: the
// counts where a division of binary fractions would lose a point (29 / 100 *
// 100 is 28.999...) give the same whole number as the score.
TEST_F(ScoreTest, FirstCorrectRateIsTheScoresWholePercent) {
    struct Case { int right, answered, percent; };
    const Case cases[] = {{29, 100, 29}, {57, 100, 57}, {2, 3, 66}, {3, 3, 100}, {0, 4, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        auto& s = state();
        s.FirstRightCount = static_cast<store::Count>(c.right);
        s.FirstAnswerCount = static_cast<store::Count>(c.answered);
        EXPECT_EQ(runs::FirstCorrectRate(), c.percent) << c.right << " of " << c.answered;
        EXPECT_EQ(runs::FirstCorrectRate(), MyFnMdl::WholePercent(c.right, c.answered));
    }
}

// The exam composition 24/15/10/0/12 with points 1.5/2/1/2/2.
struct ExamCase {
    const char* name;
    // Taken off once for each wrong judgment answer; empty judgments lose nothing.
    float deduction;
    int judgeRight, judgeWrong;   // the other judgment answers are empty
    bool othersRight;
    float score;
};

// Makes googletest show the case name instead of the struct's bytes in messages.
void PrintTo(const ExamCase& c, std::ostream* os) { *os << c.name; }

class WeightedScoreTest : public ScoreTest, public ::testing::WithParamInterface<ExamCase> {};

// Example: 6 right and 4 wrong judgments with 0.5 give 6 − 2 = 4, plus 90 from the other groups,
// 94; 1 right and 9 wrong give 1 − 4.5, floored to 0, leaving the other groups' points unaffected.
TEST_P(WeightedScoreTest, ScoresByTypeGroups) {
    const auto& c = GetParam();
    auto& s = state();
    s.TypeCounts = {0, 24, 15, 10, 0, 12};
    s.TypePoints = {0, 1.5f, 2, 1, 2, 2};
    s.JudgeDeduction = c.deduction;
    std::vector<std::string> key, sheet;
    for (int i = 0; i < 24; ++i) key.push_back("2"), sheet.push_back(c.othersRight ? "2" : "3");
    // When othersRight is false the multiple-choice answer is a subset ("12" for "124") and earns
    // nothing, like the wrong single answer and the empty type-5 answers.
    for (int i = 0; i < 15; ++i) key.push_back("124"), sheet.push_back(c.othersRight ? "124" : "12");
    for (int i = 0; i < 10; ++i) {
        key.push_back("1");
        // The first judgeRight answers are right, the next judgeWrong are wrong, the rest empty.
        sheet.push_back(i < c.judgeRight ? "1" : i < c.judgeRight + c.judgeWrong ? "2" : "");
    }
    for (int i = 0; i < 12; ++i) key.push_back("35"), sheet.push_back(c.othersRight ? "35" : "");
    SetRun(key, sheet);

    EXPECT_FLOAT_EQ(MyFnMdl::WeightedScore(), c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Exam, WeightedScoreTest,
    ::testing::Values(
        ExamCase{"AllRight", 0.5f, 10, 0, true, 100},
        ExamCase{"JudgmentAllWrongIsFlooredAtZero", 0.5f, 0, 10, true, 90},
        ExamCase{"JudgmentEmptySubtractsNothing", 0.5f, 0, 0, true, 90},
        ExamCase{"WrongJudgmentCostsTheDeduction", 0.5f, 6, 4, true, 94},
        ExamCase{"EmptyJudgmentBesideWrongOnes", 0.5f, 5, 2, true, 94},
        ExamCase{"JudgmentFloorLeavesOtherTypesAlone", 0.5f, 1, 9, false, 0},
        ExamCase{"NoDeductionWrongJudgmentCostsNothing", 0, 3, 7, true, 93},
        ExamCase{"OnlyJudgmentRight", 0, 10, 0, false, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions past the key (a smaller run than the counts say) score nothing.
TEST_F(ScoreTest, WeightedScoreStopsAtTheRunsEnd) {
    auto& s = state();
    // The counts promise four questions but the key holds three: 1.5 + 1.5 + 2 = 5, with nothing
    // for the absent fourth.
    s.TypeCounts = {0, 2, 2, 0, 0, 0};
    s.TypePoints = {0, 1.5f, 2, 1, 2, 2};
    SetRun({"1", "1", "12"}, {"1", "1", "12"});
    EXPECT_FLOAT_EQ(MyFnMdl::WeightedScore(), 5);
}

TEST(FormatTimeUsed, IsHoursMinutesSeconds) {
    EXPECT_EQ(MyFnMdl::FormatTimeUsed(0), "0:00:00");
    EXPECT_EQ(MyFnMdl::FormatTimeUsed(45 * 60 + 7), "0:45:07");
    // 6727 s is 1 h 52 min 7 s; hours are not padded and go past 9, and a negative time shows as
    // zero.
    EXPECT_EQ(MyFnMdl::FormatTimeUsed(6727), "1:52:07");
    EXPECT_EQ(MyFnMdl::FormatTimeUsed(10 * 3600), "10:00:00");
    EXPECT_EQ(MyFnMdl::FormatTimeUsed(-3), "0:00:00");
}

// --- statistics of a hand-in -----------------------------------------------------

class StatisticsTest : public runs_test::RunsFixture {
protected:
    void SetUp() override {
        RunsFixture::SetUp();
        // Row(id, type, chapter, selnum, rightnum); the counters checked below show that answer
        // position i matches row id i in this run.
        OpenBank({Row(1, 1, 1, 3, 2), Row(2, 1, 1, 1, 1), Row(3, 2, 1, 2, 2), Row(4, 2, 1, 1, 1),
                  Row(5, 3, 1, 4, 1)});
        Tick({1, 2, 3});
        ASSERT_TRUE(OPTkcs::StartChapterTest().ok);
        auto& s = state();
        s.AnswerSheet = {"", "1", "", "12", "13", "1"};   // right, empty, wrong, right, right
        // Set before the hand-in so the test can see by how much UpdateStatistics raises it.
        s.AnsweredCount = 3;
    }

    // Reads the counters through a connection of its own in id order, so the check sees what
    // reached the file rather than the run's records.
    std::vector<std::pair<int, int>> Counters() const {
        std::vector<std::pair<int, int>> c;
        auto db = openBank();
        auto st = db->Prepare("select selnum, rightnum from lxt order by id");
        while (st.Step())
            c.emplace_back(static_cast<int>(st.Column(0).toInt()),
                           static_cast<int>(st.Column(1).toInt()));
        return c;
    }
};

TEST_F(StatisticsTest, AnsweredRowsCountOnceAndRightOnesAlsoAsRight) {
    MyFnMdl::UpdateStatistics();

    // Four answers are given: each answered row's selnum grows by one, and rightnum grows too only
    // for rows 1, 4 and 5, which were right; row 2, left empty, is unchanged, and AnsweredCount
    // goes from 3 to 7.
    EXPECT_EQ(Counters(), (std::vector<std::pair<int, int>>{{4, 3}, {1, 1}, {3, 2}, {2, 2}, {5, 2}}));
    auto& s = state();
    EXPECT_EQ(s.AnsweredCount, 7);
    // The run is left on its first row, and that record already shows the new selnum.
    ASSERT_EQ(s.RunRecords->AbsolutePosition(), 1);
    EXPECT_EQ(s.RunRecords->Field("selnum").toInt(), 4);
}

// A Null or damaged counter counts as never answered (1): an answer makes it 2.
TEST_F(StatisticsTest, NullOrDamagedCountersCountFromOne) {
    openBank()->Exec("update lxt set selnum=null, rightnum=null where id=1;"
                     "update lxt set selnum=0, rightnum=-3 where id=4");
    // Restarted so the run reads the altered rows; the sheet is then set to the same answers as
    // SetUp.
    ASSERT_TRUE(OPTkcs::StartChapterTest().ok);
    state().AnswerSheet = {"", "1", "", "12", "13", "1"};

    MyFnMdl::UpdateStatistics();

    EXPECT_EQ(Counters()[0], (std::pair<int, int>{2, 2}));
    EXPECT_EQ(Counters()[3], (std::pair<int, int>{2, 2}));
}

// A hand-in whose write fails part-way changes no counter at all, leaves
// nothing pending in the run, and a later hand-in counts each answer once.
TEST_F(StatisticsTest, FailedHandInChangesNoCounter) {
    const auto before = Counters();
    // Aborts only the update of row 4, which comes after rows 1 and 3 in run order, so a write
    // that was not all-or-nothing would leave their counters raised.
    openBank()->Exec("create trigger stop4 before update on lxt when old.id = 4 "
                     "begin select raise(abort, 'disk full'); end");

    EXPECT_THROW(MyFnMdl::UpdateStatistics(), store::StoreError);

    EXPECT_EQ(Counters(), before);
    auto& s = state();
    EXPECT_EQ(s.AnsweredCount, 3);
    EXPECT_FALSE(s.RunRecords->IsDirty());
    EXPECT_EQ(s.RunRecords->Field("selnum").toInt(), 3);
    // Moving the cursor away and back must not write any edit left pending from the failed
    // hand-in.
    s.RunRecords->MoveLast();
    s.RunRecords->MoveFirst();
    EXPECT_EQ(Counters(), before);

    openBank()->Exec("drop trigger stop4");
    MyFnMdl::UpdateStatistics();
    // After the trigger is dropped, the counters match a single clean hand-in, so nothing from the
    // failed attempt was counted twice.
    EXPECT_EQ(Counters(), (std::vector<std::pair<int, int>>{{4, 3}, {1, 1}, {3, 2}, {2, 2}, {5, 2}}));
}

// --- score row ---------------------------------------------------------------------

class ScoreRowTest : public runs_test::RunsFixture {
protected:
    void SetUp() override {
        RunsFixture::SetUp();
        auto& s = state();
        s.RunKind = "全真模拟";
        // The apostrophe in the title checks that it is written unchanged.
        s.BankTitle = "实务'提高";
        s.ChapterLabel = "全部试题";
        s.RunScore = 85.5f;
        s.CorrectionScore = 92;
        s.RunSize = 61;
        s.AnsweredCount = 60;
        s.TimeUsed = "1:52:07";
    }

    int ScoreRows() const {
        return static_cast<int>(openScore()->Scalar("select count(*) from score").toInt());
    }
};

TEST_F(ScoreRowTest, RowHoldsTheRunsValuesQuotesIncluded) {
    // Quotes and SQL text in the label must be stored verbatim, and the score table must still be
    // there to read back.
    state().ChapterLabel = "第1章 \"总论\"'; drop table score; --";

    EXPECT_TRUE(MyFnMdl::InsertScoreRow());

    auto db = openScore();
    auto st = db->Prepare(
        "select 练习方式, 交卷时间, 考试科目, 章节号, 成绩, typeof(成绩), 订正, 题量, 已答, 用时 "
        "from score");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Column(0).toText(), "全真模拟");
    EXPECT_EQ(st.Column(1).toText(), "2026-01-02 03:04:05");
    EXPECT_EQ(st.Column(2).toText(), "实务'提高");
    EXPECT_EQ(st.Column(3).toText(), "第1章 \"总论\"'; drop table score; --");
    EXPECT_EQ(st.Column(4).toDouble(), 85.5);
    // The score goes in as a real number, not as text.
    EXPECT_EQ(st.Column(5).toText(), "real");
    EXPECT_EQ(st.Column(6).toDouble(), 92.0);
    EXPECT_EQ(st.Column(7).toInt(), 61);
    EXPECT_EQ(st.Column(8).toInt(), 60);
    EXPECT_EQ(st.Column(9).toText(), "1:52:07");
    EXPECT_FALSE(st.Step());
    // A successful write resets AnsweredCount, releases the score database and shows no message.
    EXPECT_EQ(state().AnsweredCount, 0);
    EXPECT_EQ(state().ScoreDb, nullptr);
    EXPECT_TRUE(prompter.shown.empty());
}

// The stored score is the decimal the learner sees, not the float's binary
// neighbour (0.1f is 0.100000001...).
TEST_F(ScoreRowTest, ScoresAreStoredAsTheirShortestDecimal) {
    state().RunScore = 0.1f;
    // Three single-precision additions give 3.3000002, which must be stored as 3.3.
    state().CorrectionScore = 1.1f + 1.1f + 1.1f;   // 3.3000002 as a single
    ASSERT_TRUE(MyFnMdl::InsertScoreRow());
    auto db = openScore();
    EXPECT_EQ(db->Scalar("select 成绩 from score").toDouble(), 0.1);
    EXPECT_EQ(db->Scalar("select 订正 from score").toDouble(), 3.3);
    EXPECT_EQ(db->Scalar("select 交卷时间 from score order by 交卷时间 desc").toText(),
              "2026-01-02 03:04:05");
}

// A row that cannot be written is never reported as written: the learner is
// told why, the run ends normally and AnsweredCount is 0 all the same.
TEST_F(ScoreRowTest, LostRowIsReportedWithItsReason) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Each case damages the score file in its own way before the write is attempted.
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"file missing", [](const fs::path& f) { fs::remove(f); }},
        {"no score table", [](const fs::path& f) { store::Db::Open(f)->Exec("drop table score"); }},
        {"not a database",
         [](const fs::path& f) {
             fs::remove(f);
             std::ofstream(f) << "这不是数据文件, not a database file at all, really";
         }},
        {"read-only file",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name == std::string("read-only file") && ::geteuid() == 0) continue;  // root writes anyway
        prompter.clear();
        state().AnsweredCount = 60;
        c.spoil(scoreFile());

        EXPECT_FALSE(MyFnMdl::InsertScoreRow());

        ASSERT_EQ(prompter.shown.size(), 1u);
        const std::string head = "成绩记录未能保存：";
        // The message must start with the fixed heading and carry a reason after it.
        EXPECT_EQ(prompter.shown[0].text.rfind(head, 0), 0u) << prompter.shown[0].text;
        EXPECT_GT(prompter.shown[0].text.size(), head.size());
        EXPECT_EQ(prompter.shown[0].title, state().ProgramTitle);
        EXPECT_EQ(state().AnsweredCount, 0);
        EXPECT_EQ(state().ScoreDb, nullptr);

        // A fresh score file for the next case.
        std::error_code ec;
        // Write permission is restored before removal so the read-only case can be cleaned up; the
        // error_code form keeps a missing file from throwing.
        fs::permissions(scoreFile(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove(scoreFile(), ec);
        store::CreateScoreTables(*store::Db::Open(scoreFile(), true));
    }
}

TEST_F(ScoreRowTest, LockedFileIsReportedAndLeavesTheHistoryUnchanged) {
    auto other = openScore();
    // Another connection holds an exclusive lock, so the write fails; it still reports once,
    // resets AnsweredCount and adds no row.
    other->Exec("begin exclusive");

    EXPECT_FALSE(MyFnMdl::InsertScoreRow());
    other->Exec("rollback");

    EXPECT_EQ(ScoreRows(), 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(state().AnsweredCount, 0);
}

}  // namespace
