// The score history's chart window: opened from the history, the score lines
// against the pass mark, the chosen bank's mastery bars with the weakest
// chapter in red, and a short line in place of a chart with nothing to draw.
// With KJLX_SHOTS set, pictures of the window are saved there.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPixmap>
#include <filesystem>
#include <gtest/gtest.h>

#include "shell/Form1.h"
#include "shell/ScoreCharts.h"
#include "store/MainMdl.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Flow.h"

namespace {

using testing_support::ClickNamed;
using testing_support::Flush;

// Builds one question row in chapter zh with selnum and rightnum set, the two counts the mastery
// bars are computed from. Going by the expected numbers in the tests below, a row with selnum 1
// does not count as answered. A row counts as mastered at 3 of 3 or 4 of 5, but not at 2 of 2 or 1
// of 2.
store::QuestionRow Row(int id, int zh, int selnum, int rightnum) {
    auto q = testing_support::Q(id, 1, zh);
    q.selnum = selnum;
    q.rightnum = rightnum;
    return q;
}

class Charts : public testing_support::ScreenFixture {
protected:
    // 经济法基础: four chapters, the fourth not begun; 会计实务: two, nothing answered.
    void SetUp() override {
        ScreenFixture::SetUp();
        // Tracing the rows by chapter: rows 1 to 4 are chapter 1, with two answered and one
        // mastered, giving 50 and 25. Rows 5 and 6 are chapter 2, giving 100 and 100. Rows 7 and 8
        // are chapter 3, giving 50 and 0. Row 9 alone is chapter 4, answered once, so it counts as
        // not begun.
        auto jj = testing_support::MakeBank("jjzj",
                                            {Row(1, 1, 3, 3), Row(2, 1, 2, 2), Row(3, 1, 1, 1), Row(4, 1, 1, 1),
                                             Row(5, 2, 4, 4), Row(6, 2, 5, 4), Row(7, 3, 2, 1), Row(8, 3, 1, 1),
                                             Row(9, 4, 1, 1)},
                                            4, "jj");
        // Both rows of this bank have selnum 1, so by the rule above the bank has nothing answered
        // and gets no bars.
        auto sw = testing_support::MakeBank("swzj", {Row(1, 1, 1, 1), Row(2, 2, 1, 1)}, 2, "sw");
        // The jjzj bank is passed first; the tests take combo index 0 to be it and index 1 to be
        // the swzj bank.
        Build({jj, sw});
    }
    void addScore(const char* kind, const char* when, const char* bank, double score) {
        // Only kind, time, bank title and score vary between rows; the chapter, counts and
        // duration are fixed. The chart turns a title such as 测试jjzj into the bank's own name when
        // that bank's file can be read.
        openScore()->Exec("insert into score values (?,?,?,'第1章',?,0,10,10,'0:05:00')", {kind, when, bank, score});
    }
    // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros can only be used in
    // functions returning void. A null result is left to each caller's own ASSERT.
    ScoreCharts* open() {
        auto* f = host.show<Form1>();
        EXPECT_NE(f, nullptr);
        ClickNamed(f, "Command3");
        Flush();
        return host.find<ScoreCharts>();
    }
    // Keeps the order that chart()->series() gives, so a comparison also checks the order of the
    // lines, with the pass line last.
    static QStringList seriesNames(QChartView* v) {
        QStringList names;
        for (QAbstractSeries* s : v->chart()->series()) names << s->name();
        return names;
    }
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(Charts, WithoutHistoryAShortLineSaysWhatWillAppear) {
    ScoreCharts* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("成绩图表"));
    // isVisibleTo checks visibility relative to the chart window, so the result does not depend on
    // whether the window itself is on screen.
    EXPECT_FALSE(c->ChartView1->isVisibleTo(c));
    EXPECT_TRUE(c->Label2->isVisibleTo(c));
    EXPECT_TRUE(c->Label2->text().contains(QStringLiteral("还没有成绩记录")));
    EXPECT_TRUE(c->Label2->text().contains(QStringLiteral("60 分及格线")));

    ASSERT_EQ(c->Combo1->count(), 2);
    // No Flush follows, so the chart must be redrawn inside the combo's index-change handling,
    // before setCurrentIndex returns.
    c->Combo1->setCurrentIndex(1);   // 会计实务: nothing answered
    EXPECT_FALSE(c->ChartView2->isVisibleTo(c));
    EXPECT_TRUE(c->Label5->isVisibleTo(c));
    EXPECT_TRUE(c->Label5->text().contains(QStringLiteral("这个题库还没有做过的题")));
    // Label4 carries the weakest-chapter line, which stays empty when no chapter has been begun.
    EXPECT_TRUE(c->Label4->text().isEmpty());
    // Neither empty case may raise a message; each is told only through the labels.
    EXPECT_TRUE(prompter.texts().empty());
}

TEST_F(Charts, ScoreLinesAgainstThePassMark) {
    addScore("章节练习", "2026-03-01 09:00:00", "测试jjzj", 55);
    addScore("章节练习", "2026-03-04 09:00:00", "测试jjzj", 75);
    addScore("全真模拟", "2026-03-02 20:00:00", "测试swzj", 58.5);
    addScore("章节测试", "2026-03-03 10:00:00", "旧题库", 90);
    ScoreCharts* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ChartView1->isVisibleTo(c));
    EXPECT_FALSE(c->Label2->isVisibleTo(c));
    // Rows of the same bank and kind share one line: the two jjzj practice rows become one series
    // with two points. A title that matches no bank, here 旧题库, is shown as written.
    EXPECT_EQ(seriesNames(c->ChartView1),
              (QStringList{"经济法基础·练习", "会计实务·模拟", "旧题库·测试", "及格线 60 分"}));
    auto series = c->ChartView1->chart()->series();
    auto* practice = qobject_cast<QLineSeries*>(series[0]);
    auto* pass = qobject_cast<QLineSeries*>(series.back());
    ASSERT_TRUE(practice && pass);
    ASSERT_EQ(practice->count(), 2);
    EXPECT_EQ(practice->at(0).y(), 55);
    EXPECT_EQ(practice->at(1).y(), 75);
    ASSERT_EQ(pass->count(), 2);
    EXPECT_EQ(pass->at(0).y(), 60);
    EXPECT_EQ(pass->at(1).y(), 60);
    // The pass line's two ends lie strictly outside the first and last score points, so it is
    // drawn across the whole span of the data.
    EXPECT_LT(pass->at(0).x(), practice->at(0).x()) << "the pass mark spans every point";
    EXPECT_GT(pass->at(1).x(), practice->at(1).x());
}

// Chapter 1: 4 questions, 2 answered, 1 mastered ((3,3): 66.7; (2,2): 50 is
// not); chapter 2: 2 answered, 2 mastered; chapter 3: 1 answered, none
// mastered: the weakest; chapter 4 not begun, and so not weighed.
TEST_F(Charts, MasteryBarsMarkTheWeakestChapter) {
    // Setting the subject and bank table before opening makes the combo start on that bank instead
    // of index 0's default.
    auto& s = store::state();
    s.SubjectCode = "jj";
    s.BankTable = "jjzj";
    ScoreCharts* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Combo1->currentText(), QStringLiteral("测试题库jjzj")) << "the bank chosen last";
    ASSERT_TRUE(c->ChartView2->isVisibleTo(c));
    EXPECT_FALSE(c->Label5->isVisibleTo(c));
    // QList::value returns null when the index is out of range, so an empty chart fails the next
    // ASSERT instead of crashing.
    auto* bars = qobject_cast<QHorizontalBarSeries*>(c->ChartView2->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    QBarSet* answered = bars->barSets()[0];
    QBarSet* mastered = bars->barSets()[1];
    EXPECT_EQ(answered->label(), QStringLiteral("已做"));
    EXPECT_EQ(mastered->label(), QStringLiteral("已掌握"));
    const double wantAnswered[] = {50, 100, 50, 0};
    const double wantMastered[] = {25, 100, 0, 0};
    ASSERT_EQ(answered->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(answered->at(i), wantAnswered[i]) << i;
        EXPECT_EQ(mastered->at(i), wantMastered[i]) << i;
        // The weakest chapter is marked by selecting its bar in the mastered set only. Index 2 is
        // chapter 3: it is the lowest among begun chapters at 0%, while chapter 4, also at 0, is
        // left out because it was not begun.
        EXPECT_EQ(mastered->isBarSelected(i), i == 2) << i;
    }
    auto* axis = qobject_cast<QBarCategoryAxis*>(c->ChartView2->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categories(), (QStringList{"第1章", "第2章", "第3章", "第4章（未做）"}));
    // weakest() is zero-based, so 2 names 第3章, matching the label text.
    EXPECT_EQ(c->weakest(), 2);
    EXPECT_EQ(c->Label4->text(), QStringLiteral("最弱的一章：第3章（已做 50%，已掌握 0%）"));

    // Switching to the bank with nothing answered hides the bars, and switching back must show
    // them again.
    c->Combo1->setCurrentIndex(1);
    EXPECT_FALSE(c->ChartView2->isVisibleTo(c));
    c->Combo1->setCurrentIndex(0);
    EXPECT_TRUE(c->ChartView2->isVisibleTo(c));
}

TEST_F(Charts, OpenedAfreshFromTheHistoryAndClosedWithIt) {
    ScoreCharts* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->ChartView1->isVisibleTo(c));
    addScore("章节测试", "2026-03-03 10:00:00", "测试jjzj", 66);
    // Opening again after a row is added must read the score table afresh rather than keep the
    // first window's empty state.
    c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ChartView1->isVisibleTo(c)) << "the new row is read";
    EXPECT_EQ(c->scoreLines().size(), 1u);
    // Command2 on the history closes both windows, so the chart window does not outlive it.
    ClickNamed(host.find<Form1>(), "Command2");   // 退出
    Flush();
    EXPECT_EQ(host.find<ScoreCharts>(), nullptr);
    EXPECT_EQ(host.find<Form1>(), nullptr);
}

TEST_F(Charts, AMissingBankFileLeavesTheScoresUnderTheirTitles) {
    addScore("章节测试", "2026-03-03 10:00:00", "测试jjzj", 66);
    // With the bank file gone, no title can be mapped to a bank name. The raw title stays on the
    // line, the combo is disabled, and Label5 explains why.
    std::filesystem::remove(bankFile());
    ScoreCharts* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(seriesNames(c->ChartView1), (QStringList{"测试jjzj·测试", "及格线 60 分"}));
    EXPECT_FALSE(c->Combo1->isEnabled());
    EXPECT_TRUE(c->Label5->isVisibleTo(c));
    EXPECT_TRUE(c->Label5->text().contains(QStringLiteral("题库文件无法读取")));
}

// Pictures on the sample banks: no history, then a month of runs and some
// answered chapters.
class ChartShots : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        folder = qEnvironmentVariable("KJLX_SHOTS");
        // The skip comes before the fixture's SetUp, so nothing is built when no folder is given.
        if (folder.isEmpty()) GTEST_SKIP() << "KJLX_SHOTS is not set";
        QDir().mkpath(folder);
        ScreenFixture::SetUp();
        // The copy runs after the fixture's SetUp, since bankFile() names a file in the fixture's
        // folder. overwrite_existing replaces the bank the fixture wrote there.
        std::filesystem::copy_file(std::filesystem::path(KJLX_SAMPLE_DATA) / "test.dat", bankFile(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void save(QWidget* w, const char* name) {
        ASSERT_NE(w, nullptr) << name;
        // Pending layout and paint events are flushed first so the grabbed picture shows the
        // finished window.
        Flush();
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    QString folder;
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(ChartShots, WithAndWithoutHistory) {
    save(ui::flow::Show(ui::ScreenName::ScoreCharts), "scorecharts_empty");
    // The empty window is closed and its close processed before rows are added, so the second Show
    // builds a new window that reads them.
    host.closeAllSilently();
    Flush();
    {
        // The inner block closes the score and bank handles before the chart window opens the same
        // files.
        auto score = openScore();
        const struct {
            const char* kind;
            const char* when;
            const char* bank;
            double score;
        } rows[] = {
            {"章节练习", "2026-03-01 09:10:00", "经济法基础章节", 48},
            {"章节练习", "2026-03-04 20:30:00", "经济法基础章节", 61},
            {"章节测试", "2026-03-06 21:00:00", "经济法基础章节", 55.5},
            {"章节练习", "2026-03-09 19:45:00", "经济法基础章节", 72},
            {"全真模拟", "2026-03-12 09:00:00", "经济法基础章节", 58},
            {"章节测试", "2026-03-15 20:00:00", "经济法基础章节", 67},
            {"全真模式", "2026-03-22 09:00:00", "经济法基础模拟", 71.5},
            {"章节练习", "2026-03-02 21:00:00", "会计实务章节", 40},
            {"章节练习", "2026-03-10 21:00:00", "会计实务章节", 52},
            {"章节测试", "2026-03-18 21:00:00", "会计实务章节", 63},
            {"全真模式", "2026-03-28 09:00:00", "会计实务模拟", 57},
        };
        for (const auto& r : rows)
            score->Exec("insert into score values (?,?,?,'全部试题',?,0,61,61,'1:30:00')",
                        {r.kind, r.when, r.bank, r.score});
        auto bank = openBank();
        // Chapters answered to different depths, the third hardly mastered.
        bank->Exec("update jjzj set selnum=3, rightnum=3 where zh in (1,2) and id % 3 <> 0");
        // Chapter 3 is mostly answered twice with one right, then every id divisible by 5 is
        // raised to four of four. This leaves the chapter answered but hardly mastered.
        bank->Exec("update jjzj set selnum=2, rightnum=1 where zh = 3");
        bank->Exec("update jjzj set selnum=4, rightnum=4 where zh = 3 and id % 5 = 0");
        bank->Exec("update jjzj set selnum=2, rightnum=2 where zh between 4 and 6 and id % 2 = 0");
        bank->Exec("update jjzj set selnum=5, rightnum=5 where zh = 7 and id % 4 <> 0");
    }
    // Choosing the jj bank makes its mastery bars the ones in the second picture.
    auto& s = store::state();
    s.SubjectCode = "jj";
    s.BankTable = "jjzj";
    save(ui::flow::Show(ui::ScreenName::ScoreCharts), "scorecharts");
}

}  // namespace
