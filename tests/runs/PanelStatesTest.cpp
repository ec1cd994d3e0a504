// The states of the test screen's panel of question numbers, and the run's
// types and marks it reads without moving the run off its question.
#include <gtest/gtest.h>

#include "runs/PanelStates.h"
#include "tests/runs/RunsSupport.h"

namespace {

using runs::PanelState;
using runs::PanelVerdict;

// One-letter names for the panel states and verdicts, so the expected vectors read as rows.
constexpr auto U = PanelState::Unanswered;
constexpr auto A = PanelState::Answered;
constexpr auto M = PanelState::Marked;
constexpr auto N = PanelVerdict::None;
constexpr auto R = PanelVerdict::Right;
constexpr auto W = PanelVerdict::Wrong;

// Five positions: right, wrong, unanswered and marked, answered (right) and
// marked, unanswered.
const std::vector<std::string> kSheet{"", "1", "2", "", "13", ""};
// Index 0 is unused; positions 1 to 5 line up with kSheet and kMarks.
const std::vector<std::string> kKey{"", "1", "3", "1", "13", "2"};
const std::vector<bool> kMarks{false, false, false, true, true, false};

// Verdicts appear only when the run is handed in and answers are shown: position 2 answered "2"
// against key "3", and unanswered positions 3 and 5, count as wrong.
TEST(PanelStates, NothingIsJudgedBeforeTheHandInAndOnlyWhileAnswersShow) {
    const struct {
        bool handedIn, showAnswers;
        std::vector<PanelVerdict> verdicts;
    } cases[] = {
        {false, false, {N, N, N, N, N}},
        {false, true, {N, N, N, N, N}},
        {true, false, {N, N, N, N, N}},
        {true, true, {R, W, W, R, W}},
    };
    for (const auto& c : cases) {
        const auto cells = runs::PanelCells(5, kSheet, kKey, kMarks, c.handedIn, c.showAnswers);
        ASSERT_EQ(cells.size(), 5u);
        std::vector<PanelState> states;
        std::vector<bool> answered;
        std::vector<PanelVerdict> verdicts;
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].position, static_cast<int>(i) + 1);
            states.push_back(cells[i].state);
            answered.push_back(cells[i].answered);
            verdicts.push_back(cells[i].verdict);
        }
        // A mark outranks the answer: positions 3 and 4 are both Marked, whether or not they were
        // answered.
        EXPECT_EQ(states, (std::vector<PanelState>{A, A, M, M, U}));
        EXPECT_EQ(answered, (std::vector<bool>{true, true, false, true, false})) << "a marked position keeps its answer";
        EXPECT_EQ(verdicts, c.verdicts) << c.handedIn << c.showAnswers;
    }
}

// Arrays shorter than the count are read as empty: position 1 has answer "2" but no key, so it is
// wrong; position 3 is unanswered and unmarked.
TEST(PanelStates, ShortArraysCountAsUnansweredAndUnmarked) {
    const auto cells = runs::PanelCells(3, {"", "2"}, {""}, {}, true, true);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].state, A);
    EXPECT_EQ(cells[0].verdict, W) << "no key: not right";
    EXPECT_EQ(cells[2].state, U);
    EXPECT_FALSE(cells[2].marked);
    // A count of 0 gives no cells whatever the arrays hold.
    EXPECT_TRUE(runs::PanelCells(0, kSheet, kKey, kMarks, false, false).empty());
}

class RunRowsTest : public runs_test::RunsFixture {};

TEST_F(RunRowsTest, TypesAndMarksInRunOrderWithTheCursorLeftInPlace) {
    using runs_test::Row;
    // Rows 2 and 5 are stored marked; row 1 is marked through the run below.
    OpenBank({Row(1, 2, 1), Row(2, 1, 1, 1, 1, true), Row(3, 5, 1), Row(4, 1, 2), Row(5, 3, 2, 1, 1, true)});
    auto& s = store::state();
    // Without open run records nothing is read.
    EXPECT_TRUE(runs::ReadRunRows().empty()) << "no run";
    // Ordered by type then id, the run is ids 2, 4, 1, 5, 3, so position 3 is id 1.
    s.RunRecords = store::RecordSet::Open(*s.BankDb, s.BankTable, "order by tx,id", store::CursorKind::Static);
    auto& rs = *s.RunRecords;
    rs.MoveTo(3);   // id 1
    rs.SetField("bz", store::Value(true));
    rs.Update();
    // Starting before the first row (0), in the middle (3) and past the end (6), the cursor must
    // end where it was.
    for (const int at : {3, 0, 6}) {
        rs.MoveTo(at);
        const auto rows = runs::ReadRunRows();
        ASSERT_EQ(rows.size(), 6u);
        std::vector<int> tx;
        for (size_t p = 1; p < rows.size(); ++p) tx.push_back(rows[p].tx);
        EXPECT_EQ(tx, (std::vector<int>{1, 1, 2, 3, 5}));   // ids 2, 4, 1, 5, 3
        // Index 0 is unused; the marks follow run order, including id 1's mark set through the
        // run.
        EXPECT_EQ(runs::MarksOf(rows), (std::vector<bool>{false, true, false, true, true, false}));
        // Past the end, AbsolutePosition reports 0 while AtEOF stays true.
        EXPECT_EQ(rs.AbsolutePosition(), at == 6 ? 0 : at);
        EXPECT_EQ(rs.AtBOF(), at == 0);
        EXPECT_EQ(rs.AtEOF(), at == 6);
    }
}

}  // namespace
