// The chart window's queries: score lines by subject and kind of run, the
// hand-in times they stand on, and a bank's mastery by chapter.
#include <gtest/gtest.h>

#include "runs/Picking.h"
#include "runs/Progress.h"
#include "tests/runs/RunsSupport.h"

namespace {

using runs::RunGroup;
using runs_test::Row;

// Collects the scores in the order the line holds its points, so one comparison checks both the
// values and their oldest-first order.
std::vector<double> Scores(const runs::ScoreLine& line) {
    std::vector<double> v;
    for (const auto& p : line.points) v.push_back(p.score);
    return v;
}

// Builds three banks for the score-history and bank-listing tests; addScore then writes score rows
// whose bank column names one of them, an unknown bank or nothing readable.
class ProgressTest : public testing_support::DataFixture {
protected:
    // Two banks of 经济法基础 (chapters, papers) and one of 会计实务.
    void SetUp() override {
        DataFixture::SetUp();
        auto jj = testing_support::MakeBank("jjzj", {Row(1, 1, 1)}, 2, "jj");
        auto mn = testing_support::MakeBank("jjmn", {Row(1, 1, 1, 1, 1, false, 1)}, 1, "jj");
        // The papers bank gets its own id and the tkfs flag; with its paper row it is the one the
        // listing test expects to be reported with papers true.
        mn.id = 2;
        mn.tkfs = true;
        auto sw = testing_support::MakeBank("swzj", {Row(1, 1, 1)}, 2, "sw");
        // Built in the order sw, jj, mn, yet ListBanks is expected to return jj first, so the
        // listing order does not follow build order.
        Build({sw, jj, mn});
    }
    // Only kind, time, bank and score vary; a default store::Value passed here writes a missing
    // score or time, which ScoreLines must drop.
    void addScore(const store::Value& kind, const store::Value& when, const store::Value& bank,
                  const store::Value& score) {
        openScore()->Exec("insert into score (练习方式, 交卷时间, 考试科目, 成绩, 订正, 题量, 已答, 用时) "
                          "values (?,?,?,?,0,10,10,'0:01:00')",
                          {kind, when, bank, score});
    }
};

TEST_F(ProgressTest, BanksOfBothCataloguesLawFirst) {
    // Each entry's tkjm is "测试" plus the bank name and kskm is the name plus "key", as MakeBank
    // writes them.
    const auto banks = runs::ListBanks(*openBank());
    ASSERT_EQ(banks.size(), 3u);
    EXPECT_EQ(banks[0].tkname, "jjzj");
    EXPECT_EQ(banks[0].subjectName, "经济法基础");
    EXPECT_FALSE(banks[0].papers);
    EXPECT_EQ(banks[1].tkname, "jjmn");
    EXPECT_TRUE(banks[1].papers);
    EXPECT_EQ(banks[2].tkname, "swzj");
    EXPECT_EQ(banks[2].subjectCode, "sw");
    EXPECT_EQ(banks[2].tkjm, "测试swzj");
    EXPECT_EQ(banks[2].kskm, "swzjkey");
}

TEST_F(ProgressTest, NoHistoryGivesNoLine) {
    EXPECT_TRUE(runs::ScoreLines(*openScore(), runs::ListBanks(*openBank())).empty());
}

// Rows go to their bank's subject by short title or name, to their own title
// when no catalogue knows the bank; lines in subject then kind order, points
// oldest first; rows without a score or a readable time are left out.
TEST_F(ProgressTest, ScoreLinesBySubjectAndKindOfRun) {
    // Traced: 练习模式 and 章节练习 both fall in Practice, so jj Practice is 55 (Mar 1) then 70 (Mar 3);
    // 章节测试 gives Test 62.5; 随手练 gives Other 30.
    addScore("练习模式", "2026-03-03 10:00:00", "测试jjmn", 70);
    addScore("章节练习", "2026-03-01 09:00:00", "测试jjzj", 55);
    // 全真模式 and 全真模拟 are both Mock; 测试题库swzj still reaches 会计实务, so Mock is 48 (Mar 4) then 81 (Mar
    // 5).
    addScore("全真模式", "2026-03-05 08:00:00", "测试swzj", 81);
    addScore("章节测试", "2026-03-02 08:00:00", "测试jjzj", 62.5);
    addScore("全真模拟", "2026-03-04 14:30:00", "测试题库swzj", 48);
    // No catalogue knows 旧题库 or 乙题库, so each becomes its own subject with knownSubject false,
    // expected after the known subjects with 乙题库 first.
    addScore("章节测试", "2026-03-06 20:00:00", "旧题库", 90);
    addScore("章节测试", "2026-03-07 20:00:00", "乙题库", 40);
    addScore("随手练", "2026-03-07 21:00:00", "测试jjzj", 30);
    // Dropped: the score is missing, and the next two rows have an unreadable time and no time.
    addScore("章节练习", "2026-03-08 09:00:00", "测试jjzj", store::Value());
    addScore("章节练习", "昨天", "测试jjzj", 10);
    addScore("章节练习", store::Value(), "测试jjzj", 20);

    const auto lines = runs::ScoreLines(*openScore(), runs::ListBanks(*openBank()));
    ASSERT_EQ(lines.size(), 6u);
    const struct {
        const char* label;
        RunGroup group;
        bool known;
        std::vector<double> scores;
    } want[] = {
        {"经济法基础·练习", RunGroup::Practice, true, {55, 70}},
        {"经济法基础·测试", RunGroup::Test, true, {62.5}},
        {"经济法基础·其他", RunGroup::Other, true, {30}},
        {"会计实务·模拟", RunGroup::Mock, true, {48, 81}},
        {"乙题库·测试", RunGroup::Test, false, {40}},
        {"旧题库·测试", RunGroup::Test, false, {90}},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Label(), want[i].label) << i;
        EXPECT_EQ(lines[i].group, want[i].group) << i;
        EXPECT_EQ(lines[i].knownSubject, want[i].known) << i;
        EXPECT_EQ(Scores(lines[i]), want[i].scores) << i;
    }
    // lines[3] is the 会计实务 Mock line; its first point is the 48 handed in at 2026-03-04 14:30:00,
    // read back field by field.
    const runs::HandInTime t = lines[3].points[0].when;
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
              std::vector<int>({2026, 3, 4, 14, 30, 0}));
}

// Accepted: a real leap day and a bare date. Rejected: 29 Feb of a non-leap year, hour 24,
// unpadded fields, a T separator, missing seconds, month 13 and empty text.
TEST(HandInTime, OnlyWholeCalendarTimesRead) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"2026-03-01 09:05:07", true}, {"2024-02-29 23:59:59", true}, {"2026-03-01", true},
        {"2025-02-29 10:00:00", false}, {"2026-03-01 24:00:00", false}, {"2026-3-1 9:00:00", false},
        {"2026-03-01T09:00:00", false}, {"2026-03-01 09:00", false}, {"2026-13-01", false}, {"", false},
    };
    for (const auto& c : cases) {
        runs::HandInTime t;
        EXPECT_EQ(runs::ParseHandInTime(c.text, t), c.ok) << c.text;
    }
    runs::HandInTime t;
    ASSERT_TRUE(runs::ParseHandInTime("2026-03-01", t));
    // A bare date reads as midnight, so all three time fields are zero.
    EXPECT_EQ(t.hour + t.minute + t.second, 0);
}

// Uses RunsFixture, whose OpenBank writes the bank as table lxt and opens it as the picker does.
class MasteryTest : public runs_test::RunsFixture {};

// Answered is selnum>1; mastered is (rightnum-1)/selnum*100>50 in real
// division: (3, 3) gives 66.7, (2, 2) gives 50 and is not mastered.
TEST_F(MasteryTest, ChaptersCountAsTheBankDoes) {
    // Traced: chapter 1 has rows 2 and 3 answered, only row 2 mastered; row 4 (3/4 = 75) is
    // mastered, row 5 (1/3) is not; row 6 files to unlisted chapter 5 with 0/2; rows 7 and 8 have
    // chapter 0, only row 8 is answered, and its 4/5 = 80 is mastered.
    OpenBank({Row(1, 1, 1), Row(2, 1, 1, 3, 3), Row(3, 1, 1, 2, 2),   // chapter 1
              Row(4, 2, 2, 4, 4), Row(5, 2, 2, 3, 2),                  // chapter 2
              Row(6, 3, 5, 2, 1), Row(7, 1, 0), Row(8, 5, 0, 5, 5)},   // unlisted 5, none
             3);
    auto& db = *store::state().BankDb;
    const auto banks = runs::ListBanks(db);
    ASSERT_EQ(banks.size(), 1u);
    const auto chapters = runs::MasteryByChapter(db, banks[0]);
    const struct {
        int number;
        const char* label;
        int all, answered, mastered;
    } want[] = {{1, "第1章", 3, 2, 1}, {2, "第2章", 2, 2, 1}, {3, "第3章", 0, 0, 0},
                {0, "未分章", 2, 1, 1}, {5, "第5章", 1, 1, 0}};
    ASSERT_EQ(chapters.size(), std::size(want));
    int all = 0, answered = 0, mastered = 0;
    for (size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].number, want[i].number) << i;
        EXPECT_EQ(chapters[i].label, want[i].label) << i;
        EXPECT_EQ(chapters[i].all, want[i].all) << i;
        EXPECT_EQ(chapters[i].answered, want[i].answered) << i;
        EXPECT_EQ(chapters[i].mastered, want[i].mastered) << i;
        all += chapters[i].all;
        answered += chapters[i].answered;
        mastered += chapters[i].mastered;
    }
    // Both shares are taken against all rows of the chapter: 2 of 3 answered is 66.67 and 1 of 3
    // mastered is 33.33.
    EXPECT_NEAR(chapters[0].AnsweredShare(), 200.0 / 3, 1e-9);
    EXPECT_NEAR(chapters[0].MasteredShare(), 100.0 / 3, 1e-9);
    // Chapter 3 has no rows, and its share is expected as 0 rather than a division by zero.
    EXPECT_EQ(chapters[2].MasteredShare(), 0);
    const auto totals = Picking::CountBankTotals();
    EXPECT_EQ(std::vector<int>({all, answered, mastered}),
              std::vector<int>({totals.all, totals.answered, totals.mastered}))
        << "the chapters add up to the bank's own counts";
    // The result is an index into chapters, not a chapter number: entry 4 is the only begun
    // chapter with nothing mastered.
    EXPECT_EQ(runs::WeakestChapter(chapters), 4) << "chapter 5: answered, nothing mastered";
}

TEST_F(MasteryTest, ABankWhoseTableIsMissingIsAnError) {
    OpenBank({Row(1, 1, 1)});
    runs::BankEntry b;
    b.tkname = "nosuch";
    // The entry names a table that does not exist, so the query fails with StoreError instead of
    // yielding an empty list.
    EXPECT_THROW(runs::MasteryByChapter(*store::state().BankDb, b), store::StoreError);
}

// Expected -1 when there are no chapters or none has an answer; a chapter with no answers is never
// chosen, even with 0 mastered (last case picks index 2, not 0).
TEST(WeakestChapter, LowestMasteredThenLowestAnsweredAmongChaptersBegun) {
    auto ch = [](int all, int answered, int mastered) {
        runs::ChapterMastery c;
        c.all = all;
        c.answered = answered;
        c.mastered = mastered;
        return c;
    };
    const struct {
        std::vector<runs::ChapterMastery> chapters;
        int weakest;
    } cases[] = {
        {{}, -1},
        {{ch(10, 0, 0), ch(5, 0, 0)}, -1},                  // nothing answered yet
        {{ch(10, 8, 5), ch(10, 9, 2), ch(4, 4, 4)}, 1},
        {{ch(10, 8, 2), ch(10, 3, 2), ch(0, 0, 0)}, 1},     // same mastered: fewer answered
        {{ch(0, 0, 0), ch(10, 5, 5), ch(20, 10, 10)}, 1},   // empty chapter skipped; a tie keeps the first
        {{ch(10, 0, 0), ch(10, 10, 9), ch(10, 6, 0)}, 2},   // a chapter not begun is not weighed
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(runs::WeakestChapter(cases[i].chapters), cases[i].weakest) << i;
}

}  // namespace
