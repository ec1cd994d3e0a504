// The rules of timed runs without a screen: the exam clock, the phases of an
// exam run, the settings' refusals and steps, and the exam notice's lines.
#include <gtest/gtest.h>

#include "runs/ExamRun.h"
#include "runs/ExamSettings.h"
#include "store/SharedState.h"

using runs::ExamClock;

// 120 minutes is 7200 s; the first tick leaves 7199, shown as "1:59:59", and the time-out comes on
// the 7200th tick with one second left, so the used time shows 1:59:59.
TEST(ExamClock, CountsDownAndTimesOutAtOneSecondLeft) {
    ExamClock c(120, 0);
    EXPECT_EQ(c.tick(), ExamClock::Tick::Counting);
    EXPECT_EQ(c.RemainingText(), "剩余时间 1:59:59");
    EXPECT_TRUE(c.handInAllowed()) << "gate 0: allowed at the first tick";
    int ticks = 1;
    while (c.tick() == ExamClock::Tick::Counting) ++ticks;
    EXPECT_EQ(ticks + 1, 7200) << "the time-out is the 7200th tick";
    EXPECT_EQ(c.UsedText(), "1:59:59");
}

// With a 2 minute gate, hand-in stays refused through tick 120 and is allowed from tick 121.
TEST(ExamClock, TheGateAndWideLengths) {
    ExamClock c(10, 2);
    for (int i = 0; i < 120; ++i) c.tick();
    EXPECT_FALSE(c.handInAllowed());
    c.tick();
    EXPECT_TRUE(c.handInAllowed());
    // 999 minutes is 59940 s, past 32767; after one tick 59939 s = 16 h (57600) + 38 min (2280) +
    // 59 s.
    ExamClock longest(999, 0);   // beyond a 16-bit count of seconds
    EXPECT_EQ(longest.total(), 59940);
    longest.tick();
    EXPECT_EQ(longest.RemainingText(), "剩余时间 16:38:59");
}

// MinutesLeft is remaining seconds / 60 rounded half to even: 90 s is 1.5 → 2, 150 s is 2.5 → 2,
// 210 s is 3.5 → 4, 30 s is 0.5 → 0.
TEST(ExamClock, MinutesLeftRoundHalvesToEven) {
    const struct {
        int remaining;
        std::int64_t minutes;
    } cases[] = {{90, 2}, {150, 2}, {89, 1}, {91, 2}, {210, 4}, {30, 0}, {0, 0}};
    for (const auto& k : cases) {
        ExamClock c(100, 0);
        // Ticks down to the wanted remainder; for 0 the loop stops at the time-out, and what is
        // left then still rounds to 0 minutes.
        while (c.remaining() > k.remaining && c.tick() == ExamClock::Tick::Counting) {}
        EXPECT_EQ(c.MinutesLeft(), k.minutes) << k.remaining;
    }
}

// Only the first HandIn returns true; after correction starts, a second one is refused.
TEST(ExamRun, ScoresOnlyTheFirstHandIn) {
    runs::ExamRun r;
    EXPECT_EQ(r.phase(), runs::ExamPhase::Answering);
    EXPECT_TRUE(r.HandIn());
    EXPECT_EQ(r.phase(), runs::ExamPhase::HandedIn);
    r.Correct();
    EXPECT_EQ(r.phase(), runs::ExamPhase::Correcting);
    EXPECT_FALSE(r.HandIn());
    r.End();
    EXPECT_EQ(r.phase(), runs::ExamPhase::Ended);
    // Built with true, the run starts in Correcting, so it can no longer be handed in.
    runs::ExamRun reopened(true);   // a test screen loaded again after its hand-in
    EXPECT_EQ(reopened.phase(), runs::ExamPhase::Correcting);
    EXPECT_FALSE(reopened.HandIn());
}

TEST(ExamSettings, LeadingNumbersAndShortNumbers) {
    // LeadingNumber reads the longest numeric prefix ("1.5.2" gives 1.5) and yields 0 when there
    // is none.
    EXPECT_DOUBLE_EQ(runs::LeadingNumber("12abc"), 12);
    EXPECT_DOUBLE_EQ(runs::LeadingNumber("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(runs::LeadingNumber("1.5.2"), 1.5);
    EXPECT_DOUBLE_EQ(runs::LeadingNumber("abc"), 0);
    EXPECT_DOUBLE_EQ(runs::LeadingNumber(""), 0);
    EXPECT_EQ(runs::ShortNumber(1.5f), "1.5");
    EXPECT_EQ(runs::ShortNumber(36), "36");
    EXPECT_EQ(runs::ShortNumber(100), "100");
    // WholeCount rounds halves to even: 2.5 → 2, 3.5 → 4.
    EXPECT_EQ(runs::WholeCount(2.5), 2);
    EXPECT_EQ(runs::WholeCount(3.5), 4);
}

// Counts go up to the next multiple of five and are capped at 25: 3 → 5, 24 → 25, 30 → 25.
TEST(ExamSettings, CaseCountsInStepsOfFive) {
    const std::pair<int, int> cases[] = {{0, 0}, {3, 5}, {5, 5}, {7, 10}, {12, 15}, {15, 15},
                                         {19, 20}, {24, 25}, {25, 25}, {30, 25}};
    for (auto [in, out] : cases) EXPECT_EQ(runs::CaseCountInSteps(in), out) << in;
}

TEST(ExamSettings, RefusalsOfTheSave) {
    using P = runs::SettingsProblem;
    // Counts indexed by type 1 to 5, index 0 unused; index 5 is the case count.
    const std::array<double, 6> ok{0, 24, 15, 10, 0, 12};
    // Arguments are exam minutes, hand-in gate and counts: 2 minutes is refused, 3 with a gate of
    // 3 passes, and a gate longer than the exam is refused.
    EXPECT_EQ(runs::CheckSettings(2, 0, ok), P::Time);
    EXPECT_EQ(runs::CheckSettings(3, 3, ok), P::None);
    EXPECT_EQ(runs::CheckSettings(10, 11, ok), P::Time);
    auto counts = ok;
    // 61 of type 2 is refused and 60 accepted.
    counts[2] = 61;
    EXPECT_EQ(runs::CheckSettings(120, 0, counts), P::Counts);
    counts[2] = 60;
    EXPECT_EQ(runs::CheckSettings(120, 0, counts), P::None);
    counts[5] = 500;   // the case count is not limited here
    EXPECT_EQ(runs::CheckSettings(120, 0, counts), P::None);
    EXPECT_STREQ(runs::ProblemText(P::Time), "考试时间设置不正确，请重新调整！");
    EXPECT_STREQ(runs::ProblemText(P::Counts), "题量设置超过题库限制，请重新调整！");
}

// PrepareNotice caps each count at what the bank holds and writes the cap back into the state.
TEST(ExamNotice, CapsTheCountsAndBuildsTheLines) {
    store::SharedState s;
    s.RunTitle = "经济法章节";
    s.ExamMinutes = 120;
    s.HandInMinutes = 30;
    s.TypeCounts = {0, 24, 15, 10, 0, 12};
    s.TypePoints = {0, 1.5f, 2, 1, 2, 2};
    s.JudgeDeduction = 0.5f;
    s.AvailableCounts = {0, 20, 40, 40, 0, 60};
    const auto n = runs::PrepareNotice(s);
    EXPECT_EQ(s.TypeCounts[1], 20) << "the run uses the capped count";
    EXPECT_EQ(n.time, "考试时间为 120 分钟，开考 30 分钟后可以交卷");
    // 24 single choice questions are capped to 20 available; 20 × 1.5 points gives 30.
    EXPECT_EQ(n.types[1], "单项选择共 20 题，每题 1.5 分，共 30 分");
    EXPECT_TRUE(n.shown[3]);
    EXPECT_FALSE(n.shown[4]);
    // Counts 20+15+10+0+12 = 57; points 30+30+10+0+24 = 94.
    EXPECT_EQ(n.total, "共 57 题，合计 94 分");
    EXPECT_EQ(n.deduction, "判断题做错倒扣 0.5分，本类试题最低零分");
    // Both standard sets give 61 questions and 100 points.
    for (auto counts : {std::array<store::Count, 6>{0, 24, 12, 10, 0, 15}, std::array<store::Count, 6>{0, 24, 15, 10, 0, 12}}) {
        // First set: 24×1.5 + 12×2 + 10×1 + 15×2 = 36+24+10+30 = 100; second: 36+30+10+24 = 100.
        s.TypeCounts = counts;
        s.TypePoints = {0, 1.5f, 2, 1, 0, 2};
        s.AvailableCounts = {0, 100, 100, 100, 0, 100};
        EXPECT_EQ(runs::PrepareNotice(s).total, "共 61 题，合计 100 分");
    }
}
