// From the splash screen through the start board, the subject and the bank to
// the chapter picker, one practice run with a redo pass, and back to the bank
// choice: the score row and the question counters in the files.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "pickers/Selfzcs.h"
#include "pickers/Selkskm.h"
#include "pickers/Seltkfg.h"
#include "practice/Formlxty.h"
#include "shell/Mainbd.h"
#include "shell/Welcome.h"
#include "tests/support/ui/ScreenFixture.h"

using testing_support::ClickNamed;
using testing_support::Flush;
using testing_support::TextOf;

namespace {

class PracticeWalk : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto q = [](int id, int tx, int zh, const char* key) { return testing_support::Q(id, tx, zh, key); };
        auto answered = q(4, 1, 1, "1");   // answered before: left out by the filter
        answered.selnum = 2;
        answered.rightnum = 2;
        auto bank = testing_support::MakeBank(
            "jjlx", {q(1, 1, 1, "1"), q(2, 1, 1, "2"), q(3, 2, 1, "13"), answered, q(5, 3, 1, "1"),
                     q(6, 1, 2, "1"), q(7, 2, 2, "24")},
            2, "jj");
        bank.tkmc = "经济法基础章节练习";
        bank.tkjm = "经济法章节";
        bank.chapters = {"第一章 总论", "第二章 劳动合同与社会保险法律制度"};
        Build({bank});
    }

    template <class T>
    static T* Screen() {
        Flush();
        return ui::ScreenHost::instance().find<T>();
    }
    store::Value Col(int id, const char* column) const {
        return openBank()->Scalar(std::string("select ") + column + " from jjlx where id=?", {id});
    }
};

TEST_F(PracticeWalk, ChapterPracticeFromTheStartToTheScoreRow) {
    auto& host = ui::ScreenHost::instance();
    ASSERT_NE(host.show<Welcome>(), nullptr);
    ClickNamed(Screen<Welcome>(), "Image2");

    auto* board = Screen<Mainbd>();
    ASSERT_NE(board, nullptr);
    ClickNamed(board, "Command1");   // 下一步

    auto* subject = Screen<Selkskm>();
    ASSERT_NE(subject, nullptr);
    ClickNamed(subject, "Label1");   // 经济法基础

    auto* bankChoice = Screen<Seltkfg>();
    ASSERT_NE(bankChoice, nullptr);
    ASSERT_EQ(TextOf(bankChoice, "Label1_0"), "经济法基础章节练习");
    ClickNamed(bankChoice, "Label1_0");

    // The chapter picker: the first chapter, never answered, single and multiple choice.
    auto* picker = Screen<Selfzcs>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Screen<Seltkfg>(), nullptr);
    EXPECT_EQ(TextOf(picker, "Label5_0"), "全部试题（7）");
    ClickNamed(picker, "Label5_1");
    EXPECT_EQ(TextOf(picker, "Label6_0"), "所选章节总题数（5）");
    ClickNamed(picker, "Label6_2");   // 从来没做过题目
    EXPECT_EQ(TextOf(picker, "Check1"), "单项选择（2）");
    ClickNamed(picker, "Check3");     // untick judgment
    EXPECT_FALSE(picker->Check4->isVisible()) << "the bank has no indefinite choice";
    EXPECT_EQ(TextOf(picker, "Label1"), "当前您挑选的试题数为：（3）");
    ClickNamed(picker, "Command2");   // 章节练习

    auto* f = Screen<Formlxty>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Screen<Selfzcs>(), nullptr);
    auto& s = store::state();
    EXPECT_EQ(f->windowTitle().toStdString(),
              "经济法章节第一章 总论——共3题  " + s.ProgramTitle + "  机号：" + s.MachineName);
    f->Check5->setChecked(true);

    // Question 1 (single, key A): right at the first try.
    ASSERT_EQ(TextOf(f, "Label2"), "1、第1题的题干");
    ClickNamed(f, "Label3_0");
    EXPECT_TRUE(f->Label11->isVisible());
    ClickNamed(f, "Command2");

    // Question 2 (single, key B): wrong, then the right answer is only a repeat; marked.
    ASSERT_EQ(TextOf(f, "Label2"), "2、第2题的题干");
    ClickNamed(f, "Label3_0");
    EXPECT_TRUE(f->Label12->isVisible());
    ClickNamed(f, "Label3_1");
    EXPECT_TRUE(f->Label11->isVisible());
    ClickNamed(f, "Check4");
    ClickNamed(f, "Command2");

    // Question 3 (multiple choice, key AC): ticked and confirmed.
    ASSERT_EQ(TextOf(f, "Label2"), "3、第3题的题干");
    ClickNamed(f, "Label3_0");
    ClickNamed(f, "Label3_2");
    ClickNamed(f, "Command3");
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_EQ(TextOf(f, "Label10"), "首正率：66%");
    EXPECT_EQ(platform.waves.size(), 3u) << "one sound per first answer";

    // End of the pass: the question answered wrong first comes again.
    prompter.clear();
    ClickNamed(f, "Command2");
    ASSERT_EQ(prompter.texts(), std::vector<std::string>{"是否错题重做？"});
    EXPECT_EQ(TextOf(f, "Label2"), "1、第2题的题干");
    EXPECT_TRUE(f->Check4->isChecked());
    ClickNamed(f, "Label3_1");
    for (int i = 0; i < 42; ++i) f->Timer1_Timer();
    ClickNamed(f, "Command2");
    EXPECT_EQ(prompter.texts().back(), "恭喜你，已全部正确！");

    // Back at the bank choice.
    EXPECT_EQ(Screen<Formlxty>(), nullptr);
    auto* back = Screen<Seltkfg>();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(s.RunRecords, nullptr);

    // The score row.
    auto score = openScore();
    auto st = score->Prepare("select 练习方式, 交卷时间, 考试科目, 章节号, 成绩, 订正, 题量, 已答, 用时 from score");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Column(0).toText(), "章节练习");
    EXPECT_FALSE(st.Column(1).toText().empty());
    EXPECT_EQ(st.Column(2).toText(), "经济法章节");
    EXPECT_EQ(st.Column(3).toText(), "第一章 总论");
    EXPECT_EQ(st.Column(4).toDouble(), 75);   // 3 right of 4 first answers
    EXPECT_EQ(st.Column(5).toDouble(), 0);
    EXPECT_EQ(st.Column(6).toInt(), 3);
    EXPECT_EQ(st.Column(7).toInt(), 4);
    EXPECT_EQ(st.Column(8).toText(), "0:00:42");
    EXPECT_FALSE(st.Step());

    // The question counters (stored one higher than the real numbers).
    struct Expect { int id, selnum, rightnum, havesel, bz; };
    for (const Expect& e : {Expect{1, 2, 2, 0, 0}, Expect{2, 3, 2, 0, 1}, Expect{3, 2, 2, 0, 0},
                            Expect{4, 2, 2, 0, 0}, Expect{5, 1, 1, 0, 0}, Expect{6, 1, 1, 0, 0}}) {
        EXPECT_EQ(Col(e.id, "selnum").toInt(), e.selnum) << "id " << e.id;
        EXPECT_EQ(Col(e.id, "rightnum").toInt(), e.rightnum) << "id " << e.id;
        EXPECT_EQ(Col(e.id, "havesel").toInt(), e.havesel) << "id " << e.id;
        EXPECT_EQ(Col(e.id, "bz").toInt(), e.bz) << "id " << e.id;
    }
}

}  // namespace
