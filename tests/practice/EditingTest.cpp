// The question editor and the colour screen, opened from the practice screens.
#include <QPlainTextEdit>
#include <QTest>

#include "shell/Form2.h"
#include "shell/FormUp.h"
#include "store/TextCodec.h"
#include "tests/practice/PracticeSupport.h"

using practice_test::Judge;
using practice_test::Multi;
using practice_test::Single;
using testing_support::ClickNamed;
using testing_support::Flush;

namespace {

class Editing : public practice_test::PracticeFixture {
protected:
    // Both helpers click the label, run Flush, then look the form up; the result is null when
    // nothing opened, and the first test then prints the last prompt text.
    FormUp* OpenEditor(practice::PracticeScreen* f) {
        f->Label9_Click();
        Flush();
        return ui::ScreenHost::instance().find<FormUp>();
    }
    Form2* OpenColours(practice::PracticeScreen* f) {
        f->Label13_Click();
        Flush();
        return ui::ScreenHost::instance().find<Form2>();
    }
};

// Three rows: a single choice keyed "3", a multiple choice keyed "124" with a fifth option, and a
// type-5 question keyed "2"; Command2_Click moves to the next.
TEST_F(Editing, TheEditorLoadsTheAnswerByTypeAndHidesThePracticeScreen) {
    auto e3 = Single(1, "3");
    auto m = Multi(2, "124");
    m.e = "第五项";
    auto c = Multi(3, "2", 5);
    auto* f = Start({e3, m, c});
    auto* up = OpenEditor(f);
    ASSERT_NE(up, nullptr) << (prompter.shown.empty() ? "" : prompter.texts().back());
    EXPECT_FALSE(f->isVisible());
    // Key "3" selects the third radio button, Option1[2]; Label6 mirrors the key and Label1 the
    // question id.
    EXPECT_TRUE(up->Option1[2]->isChecked());
    EXPECT_EQ(up->Label6->text(), "3");
    EXPECT_EQ(up->Label1->text(), "1");
    up->Command9_Click();   // 不保存返回
    Flush();
    EXPECT_TRUE(f->isVisible());

    f->Command2_Click();
    up = OpenEditor(f);
    // For a multiple choice the radio buttons are hidden and the check boxes carry the key; Label6
    // follows the ticks, so clearing them empties it and the save is refused with the editor kept
    // open.
    EXPECT_FALSE(up->Option1[0]->isVisibleTo(up));
    EXPECT_TRUE(up->Check1[0]->isChecked() && up->Check1[1]->isChecked() && up->Check1[3]->isChecked());
    EXPECT_EQ(up->Label6->text(), "124");
    EXPECT_EQ(up->OptionText[4]->toPlainText(), "第五项");
    for (int i : {0, 1, 3}) up->Check1[i]->setChecked(false);
    EXPECT_EQ(up->Label6->text(), "");
    up->Command6_Click();
    EXPECT_EQ(prompter.texts().back(), "请选择正确答案！");
    EXPECT_NE(ui::ScreenHost::instance().find<FormUp>(), nullptr) << "stays in the editor";
    up->Command9_Click();
    Flush();

    f->Command2_Click();   // the case question: check boxes
    up = OpenEditor(f);
    EXPECT_TRUE(up->Check1[1]->isVisibleTo(up));
    EXPECT_EQ(up->Label5->text(), "1.5.0");
}

TEST_F(Editing, RefusalsKeepEveryFieldAsTyped) {
    // The judgment question has empty option texts, which its own save later accepts.
    auto judge = Judge(2, "1");
    judge.a = judge.b = judge.c = judge.d = "";
    auto* f = Start({Single(1, "1"), judge});
    auto* up = OpenEditor(f);
    // Blanking option C of the single choice refuses the save, and the typed explanation survives
    // the refusal.
    up->OptionText[2]->setPlainText("");
    up->Text1->setPlainText("我的解析");
    up->Command6_Click();
    EXPECT_EQ(prompter.texts().back(), "题目和ABCD选项请填写完整！");
    EXPECT_EQ(up->Text1->toPlainText(), "我的解析");
    up->OptionText[2]->setPlainText("C 项");
    up->Text3->clear();
    // Text3 drops letters and the minus sign as they are typed; an empty chapter refuses the save
    // and leaves the stored zh at 1.
    QTest::keyClicks(up->Text3, "a-2");
    EXPECT_EQ(up->Text3->text(), "2") << "only digits";
    up->Text3->clear();
    up->Command6_Click();
    EXPECT_EQ(prompter.texts().back(), "请填写章号（数字）！");
    EXPECT_EQ(Col(1, "zh").toInt(), 1);
    up->Command9_Click();
    Flush();

    // A judgment question needs no option texts.
    f->Command2_Click();
    up = OpenEditor(f);
    up->Text1->setPlainText("判断的解析");
    up->Command6_Click();
    Flush();
    EXPECT_EQ(ui::ScreenHost::instance().find<FormUp>(), nullptr);
    // The explanation is stored scrambled with TextAlphabet; unscrambling the jx column gives back
    // the typed text.
    EXPECT_EQ(MyFnMdl::UnscrambleText(Col(2, "jx").toText(), store::state().TextAlphabet), "判断的解析");
}

TEST_F(Editing, ASaveWritesTheRowResetsTheCountersAndShowsTheEditedQuestion) {
    auto q = Single(1, "1");
    q.e = std::nullopt;
    q.selnum = 4;   // answered 3 times, right every time: first in the run's order
    q.rightnum = 4;
    // Answering B against key A writes selnum 5 at once and shows Label12.
    auto* f = Start({q, Single(2)});
    ClickNamed(f, "Label3_1");   // B: wrong against the key A
    EXPECT_TRUE(f->Label12->isVisible());
    EXPECT_EQ(Col(1, "selnum").toInt(), 5) << "the first answer is written at once";
    auto* up = OpenEditor(f);
    // Saving with key B and a new text for B resets both counters to 1, which Label6 shows as
    // 已做0次.
    up->Option1[1]->setChecked(true);   // the key was wrong: B
    up->OptionText[1]->setPlainText("改过的B项");
    up->Command6_Click();
    Flush();
    EXPECT_EQ(ui::ScreenHost::instance().find<FormUp>(), nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Col(1, "da").toText(), "2");
    EXPECT_EQ(Col(1, "b").toText(), "改过的B项");
    // A missing fifth option is written as an empty string, not NULL.
    EXPECT_EQ(Col(1, "e").toText(), "");
    EXPECT_FALSE(Col(1, "e").isNull());
    EXPECT_EQ(Col(1, "selnum").toInt(), 1);
    EXPECT_EQ(Col(1, "rightnum").toInt(), 1);
    EXPECT_EQ(MyFnMdl::UnscrambleText(Col(1, "tm").toText(), store::state().TextAlphabet), "第1题的题干");
    // The in-memory key and the option caption are updated, and the answer B already given is
    // judged again against the new key, so Label11 shows.
    EXPECT_EQ(store::state().AnswerKey[1], "2");
    EXPECT_EQ(Text(f->Label3[1]), "B、改过的B项");
    EXPECT_TRUE(f->Label11->isVisible()) << "the answer given is right against the new key";
    EXPECT_NE(Text(f->Label6).find("已做0次"), std::string::npos);
}

TEST_F(Editing, AFailedSaveLosesNothingAndSaysWhy) {
    auto* f = Start({Single(1, "1")});
    auto* up = OpenEditor(f);
    // The trigger aborts every update of tk1, so the save fails; the editor stays open with the
    // typed explanation, and jx is checked against a direct query of the bank.
    openBank()->Exec("create trigger lock_tk1 before update on tk1 begin select raise(abort, '只读'); end");
    up->Text1->setPlainText("写了很久的解析");
    up->Command6_Click();
    EXPECT_NE(prompter.texts().back().find("修改没有保存"), std::string::npos);
    EXPECT_NE(ui::ScreenHost::instance().find<FormUp>(), nullptr);
    EXPECT_EQ(up->Text1->toPlainText(), "写了很久的解析");
    EXPECT_EQ(Col(1, "jx").toText(), openBank()->Scalar("select jx from tk1 where id=1").toText());
}

// ---- colours ---------------------------------------------------------------------

TEST_F(Editing, PalettesSaveAndReturnRepaintTheScreenThatOpenedIt) {
    auto* f = Start({Single(1)});
    auto& s = store::state();
    auto* c = OpenColours(f);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(f->isVisible());
    // Command1_Click only loads a palette into the samples; returning without Command2_Click keeps
    // the screen white, and the second regid row still holds 0x00FFFFFF.
    c->Command1_Click();   // 默认1黑底, not saved
    EXPECT_EQ(c->samples()[5], 0x002F2F2F);
    c->Command3_Click();   // 返回
    Flush();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Back(f), Colour(0x00FFFFFF)) << "unsaved: the old colours";
    EXPECT_EQ(openScore()->Scalar("select FMcolor from regid order by rowid limit 1 offset 1").toInt(), 0x00FFFFFF);

    c = OpenColours(f);
    c->Command1_Click();
    c->Command2_Click();   // 保存
    EXPECT_EQ(prompter.texts().back(), "颜色更改已保存！");
    c->Command3_Click();
    Flush();
    EXPECT_EQ(Back(f), Colour(0x002F2F2F));
    EXPECT_EQ(Back(f->Label2), Colour(0x00FFC0C0));
    store::StandardSettings standard;
    // FMcolor is reset to the standard before LoadSettings, so reading 0x002F2F2F back shows it
    // came from the saved row.
    s.FMcolor = standard.FMcolor;
    store::LoadSettings(s);   // as at the next start
    EXPECT_EQ(s.FMcolor, 0x002F2F2F);
    EXPECT_EQ(s.ColorSz, 0x0080FFFF);
}

TEST_F(Editing, EachSampleMapsToItsColourAndACancelKeepsIt) {
    auto* f = Start({Single(1)});
    auto* c = OpenColours(f);
    // QColor with red 0x12, green 0x34 and blue 0x56 maps to 0x00563412: red in the low byte, blue
    // in the third.
    const QColor picked(0x12, 0x34, 0x56);   // &H00563412
    std::optional<QColor> answer = picked;
    auto saved = Form2::PickColour();
    // The hook is replaced by one returning answer, where std::nullopt stands for a cancelled
    // dialog; the old hook is put back at the end.
    Form2::PickColour() = [&answer](const QColor&, QWidget*) { return answer; };
    // Both Form2 and Label6 map to sample 5.
    const std::pair<const char*, int> samples[] = {
        {"Label1", 0}, {"Label2", 1}, {"Label3", 2}, {"Label4", 3}, {"Label5", 4}, {"Form2", 5},
        {"Label8", 6}, {"Label7", 7}, {"Label9", 8}, {"Label11", 9}, {"Label12", 10}, {"Label6", 5}};
    for (auto [name, index] : samples) {
        c->Command4_Click();
        c->Sample_Click(QString::fromUtf8(name));
        EXPECT_EQ(c->samples()[index], 0x00563412) << name;
    }
    // After Command4_Click, a cancelled pick leaves sample 3 at the WhitePalette value instead of
    // the colour chosen in the loop.
    c->Command4_Click();
    answer.reset();   // cancelled
    c->Sample_Click("Label4");
    EXPECT_EQ(c->samples()[3], store::WhitePalette()[3]);
    // A save that cannot be written keeps the samples and the colours in use.
    answer = picked;
    c->Sample_Click("Label4");
    // With regid locked by the trigger the save fails: the samples keep the picked colour and
    // YXcolor in the state is unchanged.
    openScore()->Exec("create trigger lock_regid before update on regid begin select raise(abort, '只读'); end");
    c->Command2_Click();
    EXPECT_NE(prompter.texts().back().find("颜色没有保存"), std::string::npos);
    EXPECT_EQ(c->samples()[3], 0x00563412);
    EXPECT_NE(store::state().YXcolor, 0x00563412);
    Form2::PickColour() = saved;
}

}  // namespace
