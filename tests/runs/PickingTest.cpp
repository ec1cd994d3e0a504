// The pickers' counting and mark maintenance.
#include <gtest/gtest.h>

#include "runs/Picking.h"
#include "tests/runs/RunsSupport.h"

namespace {

using runs_test::Row;
using store::state;

class PickingTest : public runs_test::RunsFixture {};

// Indices 0 to 8 map to SQL fragments appended to the count's condition; 0 and any index outside 0
// to 8 add no condition.
TEST_F(PickingTest, HistoryFiltersAreTheNineConditions) {
    EXPECT_EQ(Picking::HistoryFilterFor(0), "");
    EXPECT_EQ(Picking::HistoryFilterFor(3), " and selnum>1 and selnum-rightnum=0 ");
    EXPECT_EQ(Picking::HistoryFilterFor(7), " and (rightnum-1)/selnum*100<=50 ");
    EXPECT_EQ(Picking::HistoryFilterFor(8), " and bz=true ");
    EXPECT_EQ(Picking::HistoryFilterFor(9), "");
    EXPECT_EQ(Picking::HistoryFilterFor(-1), "");
}

// A question never answered shows in "从来没做过题目" and "目前还没有掌握" only.
TEST_F(PickingTest, NeverAnsweredQuestionPassesOnlyTheUnansweredFilters) {
    // The row is left with the counters Row gives by default; only filters 0, 2 and 7 let it
    // through.
    OpenBank({Row(1, 2, 1)});
    std::vector<int> passing;
    for (int h = 0; h < 9; ++h) {
        state().HistoryFilter = Picking::HistoryFilterFor(h);
        if (Picking::CountAvailable()[2] == 1) passing.push_back(h);
    }
    EXPECT_EQ(passing, (std::vector<int>{0, 2, 7}));
}

TEST_F(PickingTest, RecountFillsAvailableCountsPerType) {
    // Chapter 2 holds ids 2 to 5: one of type 1, one of type 2, two of type 5.
    OpenBank({Row(1, 1, 1), Row(2, 1, 2), Row(3, 2, 2, 2, 1), Row(4, 5, 2), Row(5, 5, 2, 3, 3),
              Row(6, 4, 3)});
    auto& s = state();
    // Fragments are appended verbatim, so the leading " and" is required.
    s.ChapterFilter = " and zh= 2";

    Picking::RecountAvailable();
    EXPECT_EQ(s.AvailableCounts, (std::array<store::Count, 6>{0, 1, 1, 0, 0, 2}));

    // Filter 1 keeps only id 3 (2, 1) and id 5 (3, 3) of chapter 2.
    s.HistoryFilter = Picking::HistoryFilterFor(1);
    Picking::RecountAvailable();
    EXPECT_EQ(s.AvailableCounts, (std::array<store::Count, 6>{0, 0, 1, 0, 0, 1}));
}

// Mastered is (rightnum-1)/selnum*100 > 50 in real division: counters (4, 4)
// give 75; (2, 2) give 50, not more; (3, 2) give 33.
TEST_F(PickingTest, BankTotalsCountAllAnsweredAndMastered) {
    // Answered are the four rows given counters; only id 3, at (4, 4) giving 75, is over 50.
    OpenBank({Row(1, 1, 1), Row(2, 1, 1, 3, 2), Row(3, 2, 1, 4, 4), Row(4, 5, 2, 3, 1),
              Row(5, 3, 2, 2, 2)});
    const auto t = Picking::CountBankTotals();
    EXPECT_EQ(t.all, 5);
    EXPECT_EQ(t.answered, 4);
    EXPECT_EQ(t.mastered, 1);
}

TEST_F(PickingTest, ChapterAndPaperCountsAndLabels) {
    // The seventh argument fills the th column, and the 4 gives four chapter labels.
    OpenBank({Row(1, 1, 1, 1, 1, false, 2), Row(2, 1, 2, 1, 1, false, 2), Row(3, 5, 2, 1, 1, false, 1),
              Row(4, 3, 3)},
             4);
    EXPECT_EQ(Picking::CountChapter("zh", 2), 2);
    EXPECT_EQ(Picking::CountChapter("zh", 4), 0);
    EXPECT_EQ(Picking::CountChapter("th", 2), 2);
    // Only the zh and th columns are accepted; any other column throws before querying.
    EXPECT_THROW(Picking::CountChapter("id", 1), std::invalid_argument);
    EXPECT_EQ(Picking::ChapterLabels(), (std::vector<std::string>{"第1章", "第2章", "第3章", "第4章"}));
}

// Clearing counts and unmarks every type; deleting counts and removes marked
// questions of types 1 to 4 only.
TEST_F(PickingTest, MarksAreClearedOnEveryTypeButDeletedOnTypesOneToFour) {
    OpenBank({Row(1, 1, 1, 1, 1, true), Row(2, 4, 1, 1, 1, true), Row(3, 5, 1, 1, 1, true),
              Row(4, 2, 1, 1, 1, std::nullopt), Row(5, 3, 1)});
    EXPECT_EQ(Picking::CountMarked(true), 3);
    EXPECT_EQ(Picking::CountMarked(false), 2);

    // Ids 1 and 2 (types 1 and 4) are deleted; id 3, marked but of type 5, stays.
    EXPECT_EQ(Picking::DeleteMarked(), 2);
    auto ids = [&] {
        std::vector<int> v;
        auto st = openBank()->Prepare("select id from lxt order by id");
        while (st.Step()) v.push_back(static_cast<int>(st.Column(0).toInt()));
        return v;
    };
    EXPECT_EQ(ids(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Picking::CountMarked(true), 1);

    Picking::ClearMarks();
    EXPECT_EQ(Picking::CountMarked(true), 0);
    EXPECT_EQ(ids(), (std::vector<int>{3, 4, 5}));
}

// Counting a table that is not in the bank throws StoreError.
TEST_F(PickingTest, CountsOfAnUnknownTableAreAStoreError) {
    OpenBank({Row(1, 1, 1)});
    state().BankTable = "lxt2";
    EXPECT_THROW(Picking::CountAvailable(), store::StoreError);
    EXPECT_THROW(Picking::CountBankTotals(), store::StoreError);
    // With the bank closed, counting throws StoreError even for the right table.
    MainMdl::CloseBankDb();
    state().BankTable = "lxt";
    EXPECT_THROW(Picking::CountAvailable(), store::StoreError);
}

}  // namespace
