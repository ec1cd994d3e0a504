/*
 * Checks that LoadSettings fills the shared state from the regid table of the score file the
 * fixture builds, and that ApplySubjectDefaults sets a subject's names and question counts.
 * Fixture tests edit the second regid row through their own connection, which closes at the end of
 * its block before LoadSettings opens the file. The SubjectDefaults test uses the global state
 * without the fixture, so it resets that state at both ends.
 */
#include <gtest/gtest.h>

#include "store/MainMdl.h"
#include "store/Settings.h"
#include "tests/support/core/Fixture.h"

using namespace store;
using testing_support::DataFixture;

namespace {

class SettingsTest : public DataFixture {};

TEST_F(SettingsTest, ReadsTheSecondRowOnly) {
    auto& s = state();
    auto load = LoadSettings(s);
    EXPECT_TRUE(load.badColumns.empty());
    // The first row holds zeros: had it been read, these would be 0.
    EXPECT_EQ(s.ExamMinutes, 120);
    EXPECT_EQ(s.TypeCounts[2], 15);
    EXPECT_FLOAT_EQ(s.TypePoints[1], 1.5f);
    EXPECT_FLOAT_EQ(s.JudgeDeduction, 0.5f);
    EXPECT_EQ(s.FMcolor, 0x00FFFFFF);
    EXPECT_EQ(s.TMcolor, 0x00BCF9FE);
    EXPECT_EQ(s.ScoreDb, nullptr) << "the score file is closed after the load";
}

TEST_F(SettingsTest, BadColumnsTakeTheirStandardValueAndAreNamed) {
    {
        auto db = openScore();
        db->Exec("update regid set Tt = null, MNduoxt = 70000, DCcolor = -5, QF = 'abc', ColorSz = 'x',"
                 " DFdaixt = 3 where rowid = 2");
    }
    auto& s = state();
    auto load = LoadSettings(s);
    // The expected names follow a fixed column order, not the order the update set them in;
    // DFdaixt = 3 is accepted, so it is not named.
    EXPECT_EQ(load.badColumns, (std::vector<std::string>{"Tt", "DCcolor", "ColorSz", "MNduoxt", "QF"}));
    EXPECT_EQ(s.ExamMinutes, 120);
    EXPECT_EQ(s.TypeCounts[2], 15);
    EXPECT_EQ(s.DCcolor, 0x00FF80FF);
    EXPECT_FLOAT_EQ(s.JudgeDeduction, 0.5f);
    EXPECT_FLOAT_EQ(s.TypePoints[1], 3.0f) << "good columns are read as stored";
}

TEST_F(SettingsTest, MissingFileOrRowIsAnError) {
    {
        auto db = openScore();
        db->Exec("delete from regid where rowid = 2");
    }
    // First the row is gone while the file is present, then the file itself is gone; both cases
    // throw.
    EXPECT_THROW(LoadSettings(state()), StoreError);
    std::filesystem::remove(scoreFile());
    EXPECT_THROW(LoadSettings(state()), StoreError);
    // Even after a failed load, no score connection stays open.
    EXPECT_EQ(state().ScoreDb, nullptr);
}

TEST(SubjectDefaults, OverrideTheCompositionButNotTheRest) {
    ResetState();
    auto& s = state();
    s.TypeCounts = {0, 1, 2, 3, 4, 5};
    s.HandInMinutes = 30;
    s.TypePoints[1] = 9;
    s.JudgeDeduction = 1;
    ApplySubjectDefaults(s, "sw");
    EXPECT_EQ(s.SubjectName, "会计实务");
    EXPECT_EQ(s.SubjectMotto, "不经一番彻骨寒，怎得梅花扑鼻香!");
    EXPECT_EQ(s.ExamMinutes, 120);
    // Only the six counts change; hand-in minutes, points and deduction keep the values set above.
    EXPECT_EQ(s.TypeCounts, (std::array<Count, 6>{0, 24, 12, 10, 4, 15}));
    EXPECT_EQ(s.HandInMinutes, 30);
    EXPECT_FLOAT_EQ(s.TypePoints[1], 9);
    EXPECT_FLOAT_EQ(s.JudgeDeduction, 1);
    EXPECT_EQ(s.TextAlphabet.size(), 62u);
    // A second call replaces what the first set: "jj" swaps the counts at positions 2 and 5.
    ApplySubjectDefaults(s, "jj");
    EXPECT_EQ(s.SubjectCode, "jj");
    EXPECT_EQ(s.TypeCounts, (std::array<Count, 6>{0, 24, 15, 10, 4, 12}));
    ResetState();
}

TEST_F(SettingsTest, ScoreFileHasTheNineColumnsInOrder) {
    auto db = openScore();
    EXPECT_EQ(db->Columns("score"), (std::vector<std::string>{"练习方式", "交卷时间", "考试科目", "章节号", "成绩",
                                                              "订正", "题量", "已答", "用时"}));
    EXPECT_EQ(db->Scalar("select count(*) from score").toInt(), 0);
    EXPECT_EQ(db->Scalar("select count(*) from regid").toInt(), 2);
}

}  // namespace
