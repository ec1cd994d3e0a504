// From the splash screen to a mock-paper exam and back to the start board:
// answers, a mark, the hand-in, the answer card, a correction, the end of the
// exam; then the score row and the question counters in the files.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "pickers/Selkskm.h"
#include "pickers/Selmnsj.h"
#include "pickers/Seltkfg.h"
#include "shell/Mainbd.h"
#include "shell/Welcome.h"
#include "tests/support/ui/ScreenFixture.h"

using testing_support::ClickNamed;
using testing_support::Flush;
using testing_support::TextOf;

namespace {

// Builds one bank table, jjmn, with six questions. Ids 1 to 5 form the first paper: two of type 1,
// one of type 2 with key 13, and two of type 3. Id 6 is in the second paper, so the counter checks
// can tell run questions from one the run never touches.
class ExamWalk : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // th is set to the paper number as well as the paper argument given to Q.
        auto q = [](int id, int tx, int paper, const char* key) {
            auto r = testing_support::Q(id, tx, paper, key);
            r.th = paper;
            return r;
        };
        auto bank = testing_support::MakeBank(
            "jjmn", {q(1, 1, 1, "1"), q(2, 1, 1, "2"), q(3, 2, 1, "13"), q(4, 3, 1, "1"), q(5, 3, 1, "2"),
                     q(6, 1, 2, "1")},
            2, "jj");
        bank.tkmc = "经济法基础模拟试卷";
        bank.tkjm = "经济法模拟";
        bank.tkfs = true;
        bank.chapters = {"模拟试卷一", "模拟试卷二"};
        Build({bank});
    }
    // Flush lets pending screen changes happen first. A null result means the screen is not open,
    // and several checks rely on that.
    template <class T>
    static T* Screen() {
        Flush();
        return ui::ScreenHost::instance().find<T>();
    }
    store::Value Col(int id, const char* column) const {
        return openBank()->Scalar(std::string("select ") + column + " from jjmn where id=?", {id});
    }
};

TEST_F(ExamWalk, MockPaperFromTheStartToTheScoreRow) {
    auto& host = ui::ScreenHost::instance();
    ASSERT_NE(host.show<Welcome>(), nullptr);
    ClickNamed(Screen<Welcome>(), "Image2");
    ClickNamed(Screen<Mainbd>(), "Command1");
    ClickNamed(Screen<Selkskm>(), "Label1");   // 经济法基础
    ClickNamed(Screen<Seltkfg>(), "Label1_0");

    auto* picker = Screen<Selmnsj>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->Check5->isChecked() || !picker->Check5->isVisible());
    // Starting 全真模式 with no paper chosen only prompts; it opens no exam screen.
    ClickNamed(picker, "Command1");   // 全真模式 without a paper
    EXPECT_EQ(prompter.texts().back(), "请选择一套试卷");
    EXPECT_EQ(Screen<Formcsdt>(), nullptr);
    ClickNamed(picker, "Label5_1");
    ClickNamed(picker, "Check1");     // unticked boxes do not change the paper
    ClickNamed(picker, "Command1");

    auto* t = Screen<Formcsdt>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Screen<Selmnsj>(), nullptr);
    auto& s = store::state();
    // Five questions means paper one only. TypeCounts follows the paper, not the subject default
    // of 24.
    EXPECT_EQ(s.QuestionCount, 5);
    EXPECT_EQ(s.TypeCounts[1], 2) << "the paper's own composition";
    EXPECT_FALSE(t->Command3->isEnabled());
    EXPECT_FALSE(t->Check3->isVisible());

    ASSERT_EQ(TextOf(t, "Label2"), "1、第1题的题干");
    ClickNamed(t, "Label3_0");                 // right
    ClickNamed(t, "Command2");
    ClickNamed(t, "Label3_0");                 // wrong (key B)
    ClickNamed(t, "Check4");                   // marked
    ClickNamed(t, "Command2");
    ClickNamed(t, "Label3_2");                 // C then A: recorded as 13, right
    ClickNamed(t, "Label3_0");
    ClickNamed(t, "Command2");
    EXPECT_FALSE(t->Label3[2]->isVisible()) << "a judgment question shows two rows";
    ClickNamed(t, "Label3_1");                 // wrong judgment
    ClickNamed(t, "Command2");                 // the fifth stays unanswered
    ClickNamed(t, "Command2");                 // on the last: the same question
    EXPECT_EQ(TextOf(t, "Label2"), "5、第5题的题干");
    EXPECT_EQ(s.AnswerSheet[3], "13");
    // Each tick counts one second here. The hand-in button opens after these 45 ticks, and the
    // score row later reads 0:00:45.
    for (int i = 0; i < 45; ++i) t->Timer1_Timer();
    EXPECT_TRUE(t->Command3->isEnabled());
    ClickNamed(t, "Command3");                 // 交卷

    auto* card = Screen<Form4>();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(TextOf(card, "Label2"), "5");
    EXPECT_EQ(TextOf(card, "Label3"), "2");
    // Questions 1 and 3 are right, giving 1.5 + 2. The wrong judgment and the unanswered one add
    // nothing, because that part is floored at 0.
    EXPECT_EQ(TextOf(card, "Label1_6"), "3.5") << "1.5 + 2, the judgment part floored at 0";
    ASSERT_EQ(card->List1->count(), 5);
    EXPECT_EQ(card->List1->item(1)->text().toStdString(), "2×");
    EXPECT_EQ(Col(2, "selnum").toInt(), 2) << "statistics at the first hand-in";

    card->List1_Click(1);                      // back to the wrong question
    t = Screen<Formcsdt>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(TextOf(t, "Label2"), "2、第2题的题干");
    EXPECT_TRUE(t->Check3->isVisible());
    ClickNamed(t, "Check3");                   // 显答案
    EXPECT_FALSE(TextOf(t, "Label4").empty());
    // The correction raises the right count on the card to 3 but leaves the score at 3.5. The
    // correction total of 5 checked below counts questions 1, 2 and 3.
    ClickNamed(t, "Label3_1");                 // corrected
    ClickNamed(t, "Command3");
    card = Screen<Form4>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(TextOf(card, "Label3"), "3");
    EXPECT_EQ(TextOf(card, "Label1_6"), "3.5");
    EXPECT_FLOAT_EQ(s.RunScore, 3.5f);
    EXPECT_EQ(Col(2, "selnum").toInt(), 2) << "a second hand-in counts nothing";

    prompter.clear();
    // Ending with a wrong question left asks first. The exit still goes ahead: the board is shown
    // again and the run is released.
    ClickNamed(card, "Command2");              // 结束考试, asked because not all are right
    EXPECT_EQ(prompter.texts().front(), "您还没有全部订正，确定退出吗？\r取消后点击做错题号可返回修改。");
    EXPECT_NE(Screen<Mainbd>(), nullptr);
    EXPECT_EQ(Screen<Form4>(), nullptr);
    EXPECT_EQ(Screen<Formcsdt>(), nullptr);
    EXPECT_FALSE(s.HandedIn);
    EXPECT_EQ(s.RunRecords, nullptr);

    auto st = openScore()->Prepare("select 练习方式, 考试科目, 章节号, 成绩, 订正, 题量, 已答, 用时 from score");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Column(0).toText(), "全真模式");
    EXPECT_EQ(st.Column(1).toText(), "经济法模拟");
    EXPECT_EQ(st.Column(2).toText(), "模拟试卷一");
    EXPECT_DOUBLE_EQ(st.Column(3).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(st.Column(4).toDouble(), 5);   // 1.5 + 1.5 + 2
    EXPECT_EQ(st.Column(5).toInt(), 5);
    // 已答 counts questions 1 to 4; the fifth was never answered.
    EXPECT_EQ(st.Column(6).toInt(), 4);
    EXPECT_EQ(st.Column(7).toText(), "0:00:45");
    EXPECT_FALSE(st.Step());

    // Each answered question gains one selnum, and one rightnum only when it was right at the
    // first hand-in. Id 5 (unanswered) and id 6 (other paper) keep their starting 1 and 1. Only id
    // 2, the marked one, has bz 1.
    struct Expect { int id, selnum, rightnum, bz; };
    for (const Expect& e : {Expect{1, 2, 2, 0}, Expect{2, 2, 1, 1}, Expect{3, 2, 2, 0}, Expect{4, 2, 1, 0},
                            Expect{5, 1, 1, 0}, Expect{6, 1, 1, 0}}) {
        EXPECT_EQ(Col(e.id, "selnum").toInt(), e.selnum) << "id " << e.id;
        EXPECT_EQ(Col(e.id, "rightnum").toInt(), e.rightnum) << "id " << e.id;
        EXPECT_EQ(Col(e.id, "bz").toInt(), e.bz) << "id " << e.id;
    }
}

}  // namespace
