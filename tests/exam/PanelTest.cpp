// The test screen's panel of question numbers: its states after answering,
// marking and moving, a jump recording the answer on screen, the keyboard,
// and √/× only after the hand-in while the answers are shown. With
// KJLX_SHOTS set, a picture of the panel on a mock paper is saved there.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "exam/QuestionPanel.h"
#include "pickers/Selmnsj.h"
#include "runs/Picking.h"
#include "runs/TestRuns.h"
#include "store/MainMdl.h"
#include "store/Settings.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Flow.h"

using testing_support::ClickNamed;
using testing_support::Flush;
using testing_support::TextOf;

namespace {

// Six single-choice questions (key A), then three judgments (key A).
std::vector<store::QuestionRow> Rows() {
    std::vector<store::QuestionRow> rows;
    for (int id = 1; id <= 9; ++id) rows.push_back(testing_support::Q(id, id <= 6 ? 1 : 3, 1, "1"));
    return rows;
}

// The panel as letters: U unanswered, A answered, M marked (a for a marked
// position with an answer), then √ or × where judged.
std::string Look(const QuestionPanel* p) {
    std::string out;
    for (const auto& c : p->cells()) {
        out += c.state == runs::PanelState::Marked ? (c.answered ? "a" : "M")
               : c.state == runs::PanelState::Answered ? "A" : "U";
        if (c.verdict == runs::PanelVerdict::Right) out += "√";
        if (c.verdict == runs::PanelVerdict::Wrong) out += "×";
    }
    return out;
}

class Panel : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        BuildAndChoose(testing_support::MakeBank("tk1", Rows(), 1));
        MainMdl::OpenBankDb();
        Picking::RecountAvailable();
        auto& s = store::state();
        s.ExamMinutes = 10;
        s.HandInMinutes = 0;
        s.RunKind = "章节测试";
        s.TypeCounts = {0, s.AvailableCounts[1], 0, s.AvailableCounts[3], 0, 0};
        s.RunSize = static_cast<store::Count>(s.TypeCounts[1] + s.TypeCounts[3]);
        ASSERT_TRUE(OPTkcs::StartChapterTest().ok);
        t = static_cast<Formcsdt*>(ui::flow::OpenRun(ui::ScreenName::TestScreen));
        ASSERT_NE(t, nullptr);
        p = t->Panel1;
        ASSERT_NE(p, nullptr);
    }
    // The number of the question on screen, from its stem "n、…".
    int shown() const {
        const QString stem = QString::fromStdString(TextOf(t, "Label2"));
        return stem.left(stem.indexOf(QStringLiteral("、"))).toInt();
    }
    void clickCell(int position) {
        Flush();
        const QRect r = p->cellRect(position);
        ASSERT_FALSE(r.isEmpty()) << position;
        QTest::mouseClick(p->grid(), Qt::LeftButton, {}, r.center());
    }
    Formcsdt* t = nullptr;
    QuestionPanel* p = nullptr;
};

TEST_F(Panel, StatesAfterAnsweringMarkingAndMoving) {
    EXPECT_FALSE(p->isVisibleTo(t));
    t->Label3_Click(0);          // 1: A, still on screen
    ClickNamed(t, "Command7");   // 题号
    ASSERT_TRUE(p->isVisibleTo(t));
    EXPECT_EQ(Look(p), "AUUUUUUUU") << "the answer on screen counts";
    EXPECT_EQ(TextOf(p, "PanelLabel1"), "题号　已答 1 / 共 9　标记 0");
    ClickNamed(p, "PanelClose");
    EXPECT_FALSE(p->isVisibleTo(t));

    t->Command2_Click();         // 2
    ClickNamed(t, "Check4");     // marked, no answer
    t->Command2_Click();         // 3
    t->Label3_Click(1);          // B
    ClickNamed(t, "Check4");     // marked with an answer
    t->Command5_Click();         // 9, a judgment
    t->Label3_Click(0);
    QTest::keyClick(t, Qt::Key_T);
    ASSERT_TRUE(p->isVisibleTo(t));
    EXPECT_EQ(Look(p), "AMaUUUUUA");
    EXPECT_EQ(TextOf(p, "PanelLabel1"), "题号　已答 3 / 共 9　标记 2");
    EXPECT_EQ(p->cursor(), 9) << "the cursor starts on the question on screen";

    ClickNamed(t, "Check4");     // 9 marked while the panel is open: the panel follows
    EXPECT_EQ(Look(p), "AMaUUUUUa");
    t->Command6_Click();         // the buttons still move, and the panel follows
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(Look(p), "AMaUUUUUa");
    auto db = openBank();
    EXPECT_EQ(db->Scalar("select count(*) from tk1 where bz=1").toInt(), 3) << "marks are the bank's";
}

TEST_F(Panel, AJumpRecordsTheAnswerOnScreenAndGoesThere) {
    auto& s = store::state();
    t->Command2_Click();
    t->Command2_Click();         // 3
    t->Label3_Click(2);          // C, not yet recorded
    EXPECT_EQ(s.AnswerSheet[3], "");
    t->PanelJump(6);
    EXPECT_EQ(s.AnswerSheet[3], "3");
    EXPECT_EQ(shown(), 6);
    EXPECT_EQ(s.CurrentPos, 6);
    EXPECT_EQ(s.RunRecords->AbsolutePosition(), 6);

    t->Label3_Click(3);          // D on 6
    ClickNamed(t, "Command7");
    clickCell(8);                // the mouse on 8
    EXPECT_FALSE(p->isVisibleTo(t)) << "the panel closes on a jump";
    EXPECT_EQ(shown(), 8);
    EXPECT_EQ(s.AnswerSheet[6], "4");
    EXPECT_EQ(Look(p), "UUAUUAUUU") << "the last look, refreshed on the next opening";
    EXPECT_EQ(TextOf(t, "Label4"), "") << "nothing is judged";
}

TEST_F(Panel, TheKeyboardOpensMovesJumpsAndCloses) {
    auto& s = store::state();
    QTest::keyClick(t, Qt::Key_T);
    ASSERT_TRUE(p->isVisibleTo(t));
    EXPECT_EQ(t->focusWidget(), p->grid());
    QTest::keyClick(p->grid(), Qt::Key_B);   // no answer behind the panel
    EXPECT_EQ(Look(p), "UUUUUUUUU");
    EXPECT_TRUE(p->isVisibleTo(t));
    QTest::keyClick(p->grid(), Qt::Key_Right);
    QTest::keyClick(p->grid(), Qt::Key_Right);
    EXPECT_EQ(p->cursor(), 3);
    QTest::keyClick(p->grid(), Qt::Key_Down);   // the judgments' row, third column
    EXPECT_EQ(p->cursor(), 9);
    QTest::keyClick(p->grid(), Qt::Key_Up);
    EXPECT_EQ(p->cursor(), 3);
    QTest::keyClick(p->grid(), Qt::Key_End);
    QTest::keyClick(p->grid(), Qt::Key_Left);
    EXPECT_EQ(p->cursor(), 8);
    QTest::keyClick(p->grid(), Qt::Key_Return);
    EXPECT_FALSE(p->isVisibleTo(t));
    EXPECT_EQ(shown(), 8);
    EXPECT_EQ(s.AnswerSheet[1], "") << "B never reached the first question";

    QTest::keyClick(t, Qt::Key_T);
    ASSERT_TRUE(p->isVisibleTo(t));
    QTest::keyClick(p->grid(), Qt::Key_Home);
    QTest::keyClick(p->grid(), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisibleTo(t));
    EXPECT_EQ(shown(), 8) << "Escape goes nowhere";
    QTest::keyClick(t, Qt::Key_T);
    QTest::keyClick(p->grid(), Qt::Key_T);    // T closes it again
    EXPECT_FALSE(p->isVisibleTo(t));
}

TEST_F(Panel, RightAndWrongOnlyAfterTheHandInWhileTheAnswersShow) {
    t->Label3_Click(0);          // 1 right
    t->Command2_Click();
    t->Label3_Click(1);          // 2 wrong
    ClickNamed(t, "Command7");
    EXPECT_EQ(Look(p), "AAUUUUUUU");
    t->Command3_Click();         // hand in
    EXPECT_FALSE(p->isVisibleTo(t));
    Flush();
    auto* card = ui::ScreenHost::instance().find<Form4>();
    ASSERT_NE(card, nullptr);
    card->List1_Click(1);
    Flush();
    ASSERT_TRUE(t->isVisible());
    ClickNamed(t, "Command7");
    EXPECT_EQ(Look(p), "AAUUUUUUU") << "显答案 not ticked";
    t->Check3->setChecked(true);
    t->Check3_Click();
    EXPECT_EQ(Look(p), "A√A×U×U×U×U×U×U×U×");
    t->Check3->setChecked(false);
    t->Check3_Click();
    EXPECT_EQ(Look(p), "AAUUUUUUU");
}

// A picture of the panel on a mock paper of the sample banks.
class PanelShots : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        folder = qEnvironmentVariable("KJLX_SHOTS");
        if (folder.isEmpty()) GTEST_SKIP() << "KJLX_SHOTS is not set";
        QDir().mkpath(folder);
        ScreenFixture::SetUp();
        std::filesystem::copy_file(std::filesystem::path(KJLX_SAMPLE_DATA) / "test.dat", bankFile(),
                                   std::filesystem::copy_options::overwrite_existing);
        store::LoadSettings(store::state());
    }
    void save(QWidget* w, const char* name) {
        ASSERT_NE(w, nullptr) << name;
        Flush();
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    QString folder;
};

TEST_F(PanelShots, MockPaper) {
    auto& s = store::state();
    store::ApplySubjectDefaults(s, "jj");
    s.ExamSubject = s.BankTable = "jjmn";
    s.BankTitle = s.RunTitle = "经济法基础模拟试卷";
    auto* picker = ui::ScreenHost::instance().show<Selmnsj>();
    ASSERT_NE(picker, nullptr);
    picker->Option2[1]->setChecked(true);   // the first paper
    picker->Command1_Click();
    auto* t = ui::ScreenHost::instance().find<Formcsdt>();
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 30; ++i) {
        if (i % 4 != 3) t->Label3_Click(i % 3);
        if (i % 7 == 2) {
            t->Check4->setChecked(true);
            t->Check4_Click();
        }
        t->Command2_Click();
    }
    t->Command7_Click();
    save(t, "formcsdt_panel");
    t->Command3_Click();
    ui::ScreenHost::instance().find<Form4>()->List1_Click(4);
    Flush();
    t->Check3->setChecked(true);
    t->Check3_Click();
    t->Command7_Click();
    save(t, "formcsdt_panel_answers");
}

}  // namespace
