// The score history lists the score table newest first, under the table's
// own column names, and reads it again on "刷新".
#include <QHeaderView>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "shell/Form1.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Geometry.h"
#include "ui/ScreenHost.h"

namespace {

using testing_support::ClickNamed;

class History : public testing_support::ScreenFixture {
protected:
    void addRow(const char* kind, const char* when, const store::Value& chapter, double score,
                const store::Value& used) {
        // Writes directly through a fresh score connection. The nine values are positional; the
        // test name and the 0.0, 10 and 8 fill the columns these tests do not vary.
        auto db = openScore();
        db->Exec("insert into score values (?,?,?,?,?,?,?,?,?)",
                 {kind, when, "测试题库", chapter, score, 0.0, 10, 8, used});
    }
    // Collects the displayed text of column c for every top-level item, top to bottom.
    std::vector<std::string> column(QTreeWidget* t, int c) {
        std::vector<std::string> out;
        for (int i = 0; i < t->topLevelItemCount(); ++i) out.push_back(t->topLevelItem(i)->text(c).toStdString());
        return out;
    }
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(History, NewestHandInFirstUnderTheTablesColumnNames) {
    // The insertion order differs from the time order, so the newest-first sort is really
    // exercised: the second row inserted must be listed first.
    addRow("章节练习", "2026-01-02 09:00:00", "第一章", 80, "0:10:00");
    addRow("章节测试", "2026-01-03 10:00:00", "第二章", 66.5, "0:20:00");
    addRow("全真模拟", "2025-12-31 23:59:59", "全部试题", 100, "2:00:00");
    Form1* f = host.show<Form1>();
    ASSERT_NE(f, nullptr);
    QTreeWidget* t = f->lstv;
    EXPECT_EQ(t->objectName(), QStringLiteral("lstv"));
    const char* headers[] = {"练习方式", "交卷时间", "考试科目", "章节号", "成绩", "订正", "题量", "已答", "用时"};
    ASSERT_EQ(t->columnCount(), 9);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(t->headerItem()->text(c).toStdString(), headers[c]);
    EXPECT_EQ(column(t, 1), (std::vector<std::string>{"2026-01-03 10:00:00", "2026-01-02 09:00:00",
                                                       "2025-12-31 23:59:59"}));
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"章节测试", "章节练习", "全真模拟"}));
    // Scores are shown without trailing zeros.
    EXPECT_EQ(column(t, 4), (std::vector<std::string>{"66.5", "80", "100"}));
    EXPECT_EQ(t->topLevelItem(0)->text(6).toStdString(), "10");
    EXPECT_EQ(f->Label1->text().toStdString(), store::state().ProgramTitle);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("查看成绩"));
    // The form closes the score connection it opened for the read.
    EXPECT_EQ(store::state().ScoreDb, nullptr);
}

TEST_F(History, WidthsAndAlignmentsGoByPosition) {
    Form1* f = host.show<Form1>();
    const int widths[] = {900, 2250, 1800, 1450, 1000, 700, 600, 600, 1000};
    // Widths are given in twips and compared after TwipsToPx conversion.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(f->lstv->columnWidth(c), ui::TwipsToPx(widths[c])) << c;
    addRow("章节练习", "2026-01-02 09:00:00", "第一章", 80, "0:10:00");
    // The row added after showing appears only once the refresh handler runs.
    f->Command1_Click();
    QTreeWidgetItem* row = f->lstv->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Qt::Alignment(row->textAlignment(0)) & Qt::AlignLeft);
    EXPECT_TRUE(Qt::Alignment(row->textAlignment(3)) & Qt::AlignRight);
    EXPECT_TRUE(Qt::Alignment(row->textAlignment(7)) & Qt::AlignRight);
    EXPECT_TRUE(Qt::Alignment(row->textAlignment(8)) & Qt::AlignHCenter);
}

TEST_F(History, RefreshReadsAgainWithoutDuplicates) {
    addRow("章节练习", "2026-01-02 09:00:00", "第一章", 80, "0:10:00");
    Form1* f = host.show<Form1>();
    ASSERT_EQ(f->lstv->topLevelItemCount(), 1);
    addRow("章节测试", "2026-02-01 08:00:00", "第三章", 50, "0:05:00");
    // Two refreshes in a row must rebuild the list, not append to it or add header columns.
    ClickNamed(f, "Command1");
    ClickNamed(f, "Command1");
    EXPECT_EQ(f->lstv->columnCount(), 9);
    EXPECT_EQ(f->lstv->header()->count(), 9);
    ASSERT_EQ(f->lstv->topLevelItemCount(), 2);
    EXPECT_EQ(f->lstv->topLevelItem(0)->text(3).toStdString(), "第三章");
}

TEST_F(History, NullCellsAreEmptyAndAnEmptyTableHasHeadersOnly) {
    Form1* f = host.show<Form1>();
    EXPECT_EQ(f->lstv->columnCount(), 9);
    EXPECT_EQ(f->lstv->topLevelItemCount(), 0);
    // The null chapter and null time-used cells must show as empty text, with no prompt.
    addRow("章节练习", "2026-01-02 09:00:00", store::Value(), 80, store::Value());
    f->Command1_Click();
    ASSERT_EQ(f->lstv->topLevelItemCount(), 1);
    EXPECT_EQ(f->lstv->topLevelItem(0)->text(3), QString());
    EXPECT_EQ(f->lstv->topLevelItem(0)->text(8), QString());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(History, AMissingScoreFileIsToldAndTheScreenStaysAway) {
    // Without the score file the show fails and one prompt names the file, under the program
    // title.
    std::filesystem::remove(scoreFile());
    EXPECT_EQ(host.show<Form1>(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("score.dat"), std::string::npos);
    EXPECT_EQ(prompter.shown[0].title, store::state().ProgramTitle);
    EXPECT_EQ(host.find<Form1>(), nullptr);
}

TEST_F(History, AConnectionAnotherScreenHoldsStaysOpen) {
    auto& s = store::state();
    // The pointer is kept so the check below can confirm the form reused this connection and
    // neither closed nor replaced it.
    s.ScoreDb = openScore();   // as the colour screen holds it while shown
    store::Db* held = s.ScoreDb.get();
    addRow("章节练习", "2026-01-02 09:00:00", "第一章", 80, "0:10:00");
    Form1* f = host.show<Form1>();
    ASSERT_NE(f, nullptr);
    f->Command1_Click();
    EXPECT_EQ(f->lstv->topLevelItemCount(), 1);
    EXPECT_EQ(s.ScoreDb.get(), held);
    // Releases the shared connection so later tests do not inherit it.
    s.ScoreDb.reset();
}

TEST_F(History, ExitClosesTheScreen) {
    Form1* f = host.show<Form1>();
    ClickNamed(f, "Command2");
    EXPECT_EQ(host.find<Form1>(), nullptr);
}

}  // namespace
