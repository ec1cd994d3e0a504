// Chapter test, full simulation and mock-paper run start.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "runs/Picking.h"
#include "runs/TestRuns.h"
#include "tests/runs/RunsSupport.h"

namespace {

using runs_test::Row;
using store::state;

class TestRunTest : public runs_test::RunsFixture {
protected:
    // (tx, id) of the run in run order.
    static std::vector<std::pair<int, int>> RunRows() {
        // Walks the run's recordset from the first row to EOF and collects each row's type and id
        // in run order.
        std::vector<std::pair<int, int>> rows;
        auto& rs = *state().RunRecords;
        for (rs.MoveFirst(); !rs.AtEOF(); rs.MoveNext())
            rows.emplace_back(static_cast<int>(rs.Field("tx").toInt()),
                              static_cast<int>(rs.Field("id").toInt()));
        // Rewinds the shared cursor so the code under test, and checks such as AbsolutePosition()
        // after a call here, see the run's first row again rather than EOF.
        rs.MoveFirst();
        return rows;
    }

    // A bank with the given number of questions per type; case rows have
    // ids with gaps, so "case row k" and the id differ.
    void OpenTypedBank(std::array<int, 6> perType) {
        std::vector<store::QuestionRow> rows;
        int id = 1;
        for (int t = 1; t <= 5; ++t)
            for (int k = 0; k < perType[t]; ++k, id += (t == 5 ? 3 : 1))
                rows.push_back(Row(id, t, 1 + k % 3));
        OpenBank(rows);
    }

    std::vector<int> CaseIds() const {
        std::vector<int> ids;
        auto db = openBank();
        // Reads the case ids straight from lxt, bypassing the picker, so CaseBlockOf has an
        // independent reference order to index into.
        auto st = db->Prepare("select id from lxt where tx=5 order by id");
        while (st.Step()) ids.push_back(static_cast<int>(st.Column(0).toInt()));
        return ids;
    }

    // 0-based index, among the case rows in id order, of the run's first case
    // row; checks the run's case rows are consecutive there.
    int CaseBlockOf(const std::vector<std::pair<int, int>>& run, const std::vector<int>& caseIds) {
        std::vector<int> picked;
        for (auto [tx, id] : run)
            if (tx == 5) picked.push_back(id);
        // Returns -1 when the run holds no case row.
        if (picked.empty()) return -1;
        // If the first picked id is missing from caseIds, at equals caseIds.size() and every bound
        // check below fails. Example: caseIds {16,19,22,25} with picked {19,22} gives at = 1.
        auto at = std::find(caseIds.begin(), caseIds.end(), picked.front()) - caseIds.begin();
        for (size_t k = 0; k < picked.size(); ++k) {
            EXPECT_LT(at + static_cast<long>(k), static_cast<long>(caseIds.size()));
            // EXPECT does not abort, so this guard keeps a failed bound check from reading past
            // the end of caseIds.
            if (at + static_cast<long>(k) < static_cast<long>(caseIds.size())) {
                EXPECT_EQ(picked[k], caseIds[static_cast<size_t>(at) + k]);
            }
        }
        return static_cast<int>(at);
    }
};

// --- chapter test -----------------------------------------------------------

// Every history filter, with and without a chapter: the chapter test holds
// exactly the rows of the ticked types passing both, by type then id, and the
// picker's counts agree with it.
TEST_F(TestRunTest, ChapterTestHoldsEveryRowPassingChapterAndHistoryFilter) {
    // Indexed by i % 10, these (selnum, rightnum) pairs give every history filter both matching
    // and non-matching rows.
    const std::pair<int, int> histories[] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2},
                                             {4, 4}, {5, 2}, {6, 3}, {4, 1}, {3, 3}};
    std::vector<store::QuestionRow> rows;
    for (int i = 1; i <= 90; ++i) {
        auto [sel, right] = histories[i % 10];
        // The bz flag cycles by i % 4: 0 gives true, 1 gives null, 2 and 3 give false.
        std::optional<bool> bz = i % 4 == 0 ? std::optional<bool>(true)
                                 : i % 4 == 1 ? std::nullopt : std::optional<bool>(false);
        // The type cycles 1 to 5 with (i - 1) % 5 + 1, and the chapter changes every seven ids
        // with i / 7 % 3 + 1.
        rows.push_back(Row(i, (i - 1) % 5 + 1, i / 7 % 3 + 1, sel, right, bz));
    }
    OpenBank(rows);
    // passes[h] is the in-memory twin of the SQL that HistoryFilterFor(h) yields, so its order
    // must match h. In filter 7, sel 2 and right 2 give (2 - 1) / 2 * 100 = 50 and pass. Filter 8
    // treats a null bz as false.
    const std::function<bool(const store::QuestionRow&)> passes[9] = {
        [](auto&) { return true; },
        [](auto& q) { return q.selnum > 1; },
        [](auto& q) { return q.selnum == 1; },
        [](auto& q) { return q.selnum > 1 && q.selnum == q.rightnum; },
        [](auto& q) { return q.selnum - q.rightnum > 0; },
        [](auto& q) { return q.selnum - q.rightnum > 1; },
        [](auto& q) { return q.selnum - q.rightnum > 2; },
        [](auto& q) { return (q.rightnum - 1.0) / q.selnum * 100 <= 50; },
        [](auto& q) { return q.bz.value_or(false); },
    };
    const std::set<int> ticked{1, 3, 5};
    for (int chapter : {0, 2}) {
        for (int h = 0; h < 9; ++h) {
            SCOPED_TRACE("chapter " + std::to_string(chapter) + ", filter " + std::to_string(h));
            auto& s = state();
            // The chapter filter is an SQL fragment; an empty string applies no chapter
            // restriction.
            s.ChapterFilter = chapter ? " and zh= " + std::to_string(chapter) : "";
            s.HistoryFilter = Picking::HistoryFilterFor(h);
            std::vector<std::pair<int, int>> expected;
            // perType counts every type, ticked or not, to check RecountAvailable. expected keeps
            // only the ticked types 1, 3 and 5.
            std::array<int, 6> perType{};
            for (auto& q : rows) {
                if ((chapter && q.zh != chapter) || !passes[h](q)) continue;
                ++perType[q.tx];
                if (ticked.count(q.tx)) expected.emplace_back(q.tx, q.id);
            }
            // Sorting the (type, id) pairs gives the type-then-id order the run must have.
            std::sort(expected.begin(), expected.end());

            Picking::RecountAvailable();
            for (int t = 1; t <= 5; ++t) EXPECT_EQ(s.AvailableCounts[t], perType[t]) << "type " << t;

            // Slot 0 is unused. Ticked types ask for all their available rows and unticked types
            // ask for none.
            s.TypeCounts = {0, s.AvailableCounts[1], 0, s.AvailableCounts[3], 0, s.AvailableCounts[5]};
            const auto r = OPTkcs::StartChapterTest();
            // When no row passes, the start must report failure, and the run checks are skipped.
            if (expected.empty()) {
                EXPECT_FALSE(r.ok);
                continue;
            }
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(RunRows(), expected);
            EXPECT_EQ(s.QuestionCount, static_cast<int>(expected.size()));
        }
    }
}

TEST_F(TestRunTest, TestRunStartsOnItsFirstRowWithKeysAndAnEmptySheet) {
    // Only ids 1 to 3 are in chapter 1. Ticking types 1 and 2 keeps id 2 (type 1) and id 1 (type
    // 2), so type order puts id 2 first.
    OpenBank({Row(1, 2, 1), Row(2, 1, 1), Row(3, 3, 1), Row(4, 1, 2)});
    Tick({1, 2});
    state().ChapterFilter = " and zh= 1";
    state().AnswerSheet = {"", "1", "2", "3", "4", "5"};

    ASSERT_TRUE(OPTkcs::StartChapterTest().ok);

    EXPECT_EQ(RunRows(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}}));
    // AbsolutePosition 1 is the first run row, the position the run is expected to start on.
    EXPECT_EQ(state().RunRecords->AbsolutePosition(), 1);
    // The key has an empty slot 0 and then one entry per run row. The sheet is cut from six
    // entries to three empty strings, so earlier answers are dropped.
    EXPECT_EQ(state().AnswerKey, (std::vector<std::string>{"", "1", "13"}));
    EXPECT_EQ(state().AnswerSheet, std::vector<std::string>(3));
    EXPECT_EQ(MarkedIds(), (std::vector<int>{1, 2}));
}

TEST_F(TestRunTest, ResetSelectionClearsEveryMarkAndReleasesTheRun) {
    // Both rows start marked, including id 2, which is type 5 and not ticked, so the reset must
    // clear marks beyond the run.
    auto marked = [](store::QuestionRow q) { q.havesel = 1; return q; };
    OpenBank({marked(Row(1, 1, 1)), marked(Row(2, 5, 3))});
    Tick({1});
    ASSERT_TRUE(OPTkcs::StartChapterTest().ok);

    OPTkcs::ResetSelection();

    EXPECT_EQ(state().RunRecords, nullptr);
    EXPECT_TRUE(MarkedIds().empty());
}

// --- full simulation --------------------------------------------------------

TEST_F(TestRunTest, FullSimulationHasTheExamCompositionAndOneWholeCaseBlock) {
    // 300, 200 and 150 rows of types 1 to 3 plus 60 case rows, so every requested count can be
    // met.
    OpenTypedBank({0, 300, 200, 150, 0, 60});
    const auto caseIds = CaseIds();
    std::set<int> starts;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto& s = state();
        // 24 + 15 + 10 + 12 = 61, matching RunSize.
        s.TypeCounts = {0, 24, 15, 10, 0, 12};
        s.RunSize = 61;
        runs::Random rng(seed);

        ASSERT_TRUE(OPTkcs::StartSimulatedExam(rng).ok);

        const auto run = RunRows();
        ASSERT_EQ(run.size(), 61u);
        EXPECT_EQ(s.QuestionCount, 61);
        EXPECT_TRUE(std::is_sorted(run.begin(), run.end()));   // by type, then id
        std::array<int, 6> perType{};
        for (auto [tx, id] : run) ++perType[tx];
        EXPECT_EQ(perType, (std::array<int, 6>{0, 24, 15, 10, 0, 12}));
        const int start = CaseBlockOf(run, caseIds);
        // Case blocks of 12 rows start at a multiple of 12. The 60 case rows make five such
        // blocks.
        EXPECT_EQ(start % 12, 0);
        starts.insert(start);
        EXPECT_EQ(s.TypeCounts, (std::array<store::Count, 6>{0, 24, 15, 10, 0, 12}));
        EXPECT_EQ(s.RunSize, 61);
        std::vector<int> ids;
        for (auto [tx, id] : run) ids.push_back(id);
        EXPECT_EQ(MarkedIds(), Sorted(ids));
    }
    // Across the twelve seeds, more than one block start must appear, so the block choice varies
    // with the seed.
    EXPECT_GT(starts.size(), 1u);
}

// 50 case rows in blocks of 15: the block starts at case row 1, 16 or 31, or
// is moved back to end at row 50 (start 36).
TEST_F(TestRunTest, CaseBlockPastTheEndIsMovedBackToTheLastRows) {
    // The two type-1 rows are never asked for, since type 1's count is 0 below.
    OpenTypedBank({0, 2, 0, 0, 0, 50});
    const auto caseIds = CaseIds();
    std::set<int> starts;
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        state().TypeCounts = {0, 0, 0, 0, 0, 15};
        runs::Random rng(seed);
        ASSERT_TRUE(OPTkcs::StartSimulatedExam(rng).ok);
        // The +1 turns the 0-based index into a case row number.
        starts.insert(CaseBlockOf(RunRows(), caseIds) + 1);
    }
    EXPECT_EQ(starts, (std::set<int>{1, 16, 31, 36}));
}

TEST(CaseBlockStart, FollowsTheBlockRule) {
    // rows is the number of case rows, block the block size, u the random draw, and start the
    // expected 0-based first row.
    struct Case { int rows, block; double u; int start; };
    // The table follows this pattern: floor(u * rows) rounded down to a multiple of block, pulled
    // back so the block ends at the last row, and never below 0. For example, 50, 15, 0.95 gives
    // 47, then 45, then 35 because 45 + 15 exceeds 50. With 5 or 0 rows the start is 0.
    const Case cases[] = {
        {50, 15, 0.0, 0},   {50, 15, 0.29, 0},  {50, 15, 0.31, 15},  {50, 15, 0.61, 30},
        {50, 15, 0.89, 30}, {50, 15, 0.95, 35}, {50, 15, 0.999, 35}, {60, 12, 0.5, 24},
        {60, 12, 0.99, 48}, {12, 12, 0.7, 0},   {5, 12, 0.7, 0},     {0, 12, 0.7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runs::CaseBlockStart(c.rows, c.block, c.u), c.start)
            << c.rows << " rows, block " << c.block << ", u " << c.u;
}

TEST_F(TestRunTest, TypeCountEqualToTheBankTakesEveryQuestionOfTheType) {
    OpenTypedBank({0, 7, 3, 5, 0, 4});
    auto& s = state();
    // Type 2 asks for exactly its 3 rows and type 5 for exactly its 4; type 3 has 5 rows but asks
    // for none.
    s.TypeCounts = {0, 2, 3, 0, 0, 4};
    runs::Random rng(3);

    ASSERT_TRUE(OPTkcs::StartSimulatedExam(rng).ok);

    std::vector<int> type2, type5;
    for (auto [tx, id] : RunRows()) {
        if (tx == 2) type2.push_back(id);
        if (tx == 5) type5.push_back(id);
    }
    // The OpenTypedBank layout gives type 2 ids 8 to 10.
    EXPECT_EQ(type2, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(type5, CaseIds());
}

TEST_F(TestRunTest, SameSeedDrawsTheSameExam) {
    OpenTypedBank({0, 40, 30, 20, 10, 24});
    auto draw = [&](std::uint64_t seed) {
        // Counts are set again on each draw so every draw starts from the same request.
        state().TypeCounts = {0, 5, 5, 5, 5, 6};
        runs::Random rng(seed);
        EXPECT_TRUE(OPTkcs::StartSimulatedExam(rng).ok);
        return RunRows();
    };
    const auto first = draw(42);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
}

// Marks of an earlier run never count as picked: every row stays eligible.
TEST_F(TestRunTest, FullSimulationIgnoresStaleMarks) {
    std::vector<store::QuestionRow> rows;
    for (int id = 1; id <= 6; ++id) {
        auto q = Row(id, 1, 1);
        // Ids 1 to 4 carry marks from an earlier run. Asking for all six rows would come up short
        // if marked rows were skipped.
        q.havesel = id <= 4;
        rows.push_back(q);
    }
    OpenBank(rows);
    state().TypeCounts = {0, 6, 0, 0, 0, 0};
    runs::Random rng(9);

    ASSERT_TRUE(OPTkcs::StartSimulatedExam(rng).ok);

    EXPECT_EQ(MarkedIds(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// The bank shrank after the notice lowered the counts: the run takes what
// there is and the scoring groups follow the rows drawn.
TEST_F(TestRunTest, FullSimulationOnAShrunkBankLowersTheCounts) {
    OpenTypedBank({0, 3, 2, 0, 0, 5});
    auto& s = state();
    // The request of 5, 2 and 8 exceeds the bank's 3, 2 and 5, so the counts drop to the bank
    // sizes and RunSize becomes 3 + 2 + 5 = 10.
    s.TypeCounts = {0, 5, 2, 0, 0, 8};
    s.RunSize = 15;
    runs::Random rng(5);

    ASSERT_TRUE(OPTkcs::StartSimulatedExam(rng).ok);

    EXPECT_EQ(s.TypeCounts, (std::array<store::Count, 6>{0, 3, 2, 0, 0, 5}));
    EXPECT_EQ(s.RunSize, 10);
    EXPECT_EQ(s.QuestionCount, 10);
}

TEST_F(TestRunTest, FullSimulationOnAnEmptySelectionOpensNothing) {
    OpenTypedBank({0, 0, 3, 0, 0, 0});
    // Only type 2 has rows, but only type 1 is asked for, so nothing can be drawn and no recordset
    // is left open.
    state().TypeCounts = {0, 4, 0, 0, 0, 0};
    runs::Random rng(1);

    EXPECT_FALSE(OPTkcs::StartSimulatedExam(rng).ok);
    EXPECT_EQ(state().RunRecords, nullptr);
}

// --- mock paper ---------------------------------------------------------------

TEST_F(TestRunTest, PaperRunHoldsThePaperByTypeAndIdAndLeavesMarksAlone) {
    auto marked = [](store::QuestionRow q) { q.havesel = 1; return q; };
    // The last Row argument selects the paper. Ids 1, 2, 4 and 5 belong to paper 2; id 3 belongs
    // to paper 1 and is the only marked row.
    OpenBank({Row(1, 3, 0, 1, 1, false, 2), Row(2, 1, 0, 1, 1, false, 2),
              marked(Row(3, 1, 0, 1, 1, false, 1)), Row(4, 5, 0, 1, 1, false, 2),
              Row(5, 1, 0, 1, 1, false, 2)});

    ASSERT_TRUE(OPTkcs::OpenPaperRun(2).ok);

    // Type-then-id order puts the two type-1 rows first, ahead of id 1 (type 3) and id 4 (type 5).
    EXPECT_EQ(RunRows(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 5}, {3, 1}, {5, 4}}));
    EXPECT_EQ(state().QuestionCount, 4);
    EXPECT_EQ(state().RunSize, 4);
    EXPECT_EQ(state().AnswerKey, (std::vector<std::string>{"", "1", "1", "1", "13"}));
    // The paper run neither marks its own rows nor clears the existing mark on id 3.
    EXPECT_EQ(MarkedIds(), (std::vector<int>{3}));
    // No row carries paper 7, so the start fails.
    EXPECT_FALSE(OPTkcs::OpenPaperRun(7).ok);
}

}  // namespace
