// Answering on the plain practice screen: option rows, judging, colours,
// marks, statistics written on first answers, restoring an answered question.
#include <QLineEdit>
#include <QTest>

#include "store/TextCodec.h"
#include "tests/practice/PracticeSupport.h"

using namespace practice_test;
using testing_support::ClickNamed;

namespace {

// Each test starts a practice run on the plain screen. It then checks the widgets, the state's
// answer sheet and counters, and the bank row as stored in the file.
class Answering : public PracticeFixture {};

// ---- four or five options ---------------------------------------------------

struct OptionRowsCase {
    // e covers a null option E, an empty one and one with text. fifthRow says whether the fifth
    // row and its answer box should appear.
    const char* name;
    int tx;
    std::optional<std::string> e;
    bool fifthRow;
};

class OptionRows : public PracticeFixture, public ::testing::WithParamInterface<OptionRowsCase> {};

TEST_P(OptionRows, FifthRowOnlyWhenOptionEHasText) {
    const auto& c = GetParam();
    auto q = testing_support::Q(1, c.tx, 1, c.tx == 1 ? "1" : "13");
    // D is empty yet its row still shows as "D、". Only E decides whether a fifth row exists, and a
    // null E and an empty E both hide it.
    q.d = "";   // an empty D still shows its row
    q.e = c.e;
    auto* f = Start({q});
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Label3[3]->isVisible());
    EXPECT_EQ(Text(f->Label3[3]), "D、");
    EXPECT_EQ(f->Label3[4]->isVisible(), c.fifthRow);
    // Type 1 answers with option buttons, while the other types use check boxes plus the Command3
    // confirmation.
    QWidget* box4 = c.tx == 1 ? static_cast<QWidget*>(f->Option1[4]) : f->Check1[4];
    EXPECT_EQ(box4->isVisible(), c.fifthRow);
    if (c.fifthRow) {
        EXPECT_EQ(Text(f->Label3[4]), "E、" + *c.e);
    }
    // Single choice answers with option buttons, multiple choice with boxes.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f->Option1[i]->isVisible(), c.tx == 1);
        EXPECT_EQ(f->Check1[i]->isVisible(), c.tx != 1);
    }
    EXPECT_EQ(f->Command3->isVisible(), c.tx != 1);
}

// The lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionRows,
    ::testing::Values(OptionRowsCase{"SingleNull", 1, std::nullopt, false},
                      OptionRowsCase{"SingleEmpty", 1, std::string(), false},
                      OptionRowsCase{"SingleFive", 1, std::string("选项戊"), true},
                      OptionRowsCase{"MultiNull", 2, std::nullopt, false},
                      OptionRowsCase{"MultiFive", 2, std::string("选项戊"), true},
                      OptionRowsCase{"IndefiniteFive", 4, std::string("选项戊"), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A judgment always shows the two fixed rows 正确 and 错误 and hides rows 2 to 4. Label6 gives the
// type name with the id and counters.
TEST_F(Answering, JudgmentShowsTwoFixedRows) {
    auto* f = Start({Judge(1, "2")});
    EXPECT_EQ(Text(f->Label3[0]), "A、正确");
    EXPECT_EQ(Text(f->Label3[1]), "B、错误");
    for (int i = 2; i < 5; ++i) {
        EXPECT_FALSE(f->Label3[i]->isVisible());
        EXPECT_FALSE(f->Option1[i]->isVisible());
    }
    EXPECT_EQ(Text(f->Label6), "判断题 (试题号1，已做0次，做对0次)");
    EXPECT_EQ(Text(f->Label2), "1、第1题的题干");
}

TEST_F(Answering, HistoryLineShowsCountsLessOne) {
    auto q = Single(1024);
    q.selnum = 3;
    q.rightnum = 2;
    // The stored counters are 3 and 2, but the history line shows 2 and 1, one less each.
    auto* f = Start({q});
    EXPECT_EQ(Text(f->Label6), "单项选择 (试题号1024，已做2次，做对1次)");
}

// ---- first answers ------------------------------------------------------------

TEST_F(Answering, RightFirstAnswerIsWrittenAtOnceAndJudged) {
    auto* f = Start({Single(1, "1"), Single(2, "2")});
    auto& s = store::state();
    // Check5 turns sound on. A right first answer shows the right sign (Label11) and colours the
    // chosen row DDcolor and the others TBcolor.
    f->Check5->setChecked(true);
    ClickNamed(f, "Label3_0");
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_FALSE(f->Label12->isVisible());
    EXPECT_EQ(Back(f->Label3[0]), Colour(s.DDcolor));
    EXPECT_EQ(Back(f->Label3[1]), Colour(s.TBcolor));
    // Label4 shows the key as letters and then the explanation.
    EXPECT_EQ(Text(f->Label4), "  【正确答案：A】 解析1");
    EXPECT_EQ(Text(f->Label10), "首正率：100%");
    // selnum and rightnum both go from 1 to 2 in the file at once. havesel stays 0 because the
    // first answer was right, and one mc2.wav plays from the data folder.
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
    EXPECT_EQ(Col(1, "rightnum").toInt(), 2);
    EXPECT_EQ(Col(1, "havesel").toInt(), 0);
    EXPECT_EQ(s.FirstRightCount, 1);
    EXPECT_EQ(s.FirstAnswerCount, 1);
    EXPECT_EQ(s.AnsweredCount, 1);
    ASSERT_EQ(platform.waves.size(), 1u);
    EXPECT_EQ(platform.waves[0], (dir.path() / "data" / "mc2.wav").string());
}

TEST_F(Answering, NullCountersCountFromOne) {
    auto* f = Start({Single(1, "1"), Single(2, "1")});
    // The run's own connection sets both counters of id 2 to null. A right answer then stores 2 in
    // each, the same as if they had been 1.
    store::state().BankDb->Exec("update tk1 set selnum=null, rightnum=null where id=2");
    f->Command2_Click();
    ClickNamed(f, "Label3_0");
    EXPECT_EQ(Col(2, "selnum").toInt(), 2);
    EXPECT_EQ(Col(2, "rightnum").toInt(), 2);
}

TEST_F(Answering, ChangingTheAnswerRecoloursWithoutCounting) {
    auto* f = Start({Single(1, "1"), Single(2, "2")});
    auto& s = store::state();
    f->Check5->setChecked(true);
    // A wrong first answer stores selnum 2, rightnum 1 and havesel 1, and plays mc1.wav.
    ClickNamed(f, "Label3_1");   // wrong first answer
    EXPECT_TRUE(f->Label12->isVisible());
    EXPECT_EQ(Back(f->Label3[1]), Colour(s.DCcolor));
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
    EXPECT_EQ(Col(1, "rightnum").toInt(), 1);
    EXPECT_EQ(Col(1, "havesel").toInt(), 1);
    ASSERT_EQ(platform.waves.size(), 1u);
    EXPECT_EQ(platform.waves[0], (dir.path() / "data" / "mc1.wav").string());

    // A later right answer changes only the colours and the answer sheet. The counters, the
    // first-answer tallies and the sound stay as they were, so the rate is still 0 out of 1.
    ClickNamed(f, "Label3_0");   // now right: colours and sheet only
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_FALSE(f->Label12->isVisible());
    EXPECT_EQ(Back(f->Label3[0]), Colour(s.DDcolor));
    EXPECT_EQ(Back(f->Label3[1]), Colour(s.TBcolor));
    EXPECT_EQ(s.AnswerSheet[1], "1");
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
    EXPECT_EQ(Col(1, "rightnum").toInt(), 1);
    EXPECT_EQ(s.FirstAnswerCount, 1);
    EXPECT_EQ(s.FirstRightCount, 0);
    EXPECT_EQ(platform.waves.size(), 1u);
    EXPECT_EQ(Text(f->Label10), "首正率：0%");
}

TEST_F(Answering, NoSoundWithoutTheSoundBox) {
    // Check5 is not ticked here, so answering plays no sound.
    auto* f = Start({Single(1)});
    ClickNamed(f, "Label3_0");
    EXPECT_TRUE(platform.waves.empty());
}

TEST_F(Answering, FirstCorrectRateTruncates) {
    // The answers go right, wrong, right, so 2 of 3 first answers are right. 66.67 is truncated to
    // 66, not rounded to 67.
    auto* f = Start({Single(1, "1"), Single(2, "1"), Single(3, "1")});
    ClickNamed(f, "Label3_0");
    f->Command2_Click();
    ClickNamed(f, "Label3_1");
    f->Command2_Click();
    ClickNamed(f, "Label3_0");
    EXPECT_EQ(Text(f->Label10), "首正率：66%");
    EXPECT_EQ(f->firstCorrectRate(), 66);
}

TEST_F(Answering, ClickOnTheOptionButtonAnswersToo) {
    auto* f = Start({Single(1, "2")});
    // Clicking the option button itself answers the same way as clicking its row, recording "2"
    // and counting the answer as right.
    ClickNamed(f, "Option1_1");
    EXPECT_EQ(store::state().AnswerSheet[1], "2");
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_EQ(Col(1, "rightnum").toInt(), 2);
}

// ---- multiple choice -----------------------------------------------------------

TEST_F(Answering, RowLabelsTickAndConfirmationJudges) {
    auto* f = Start({Multi(1, "13"), Multi(2, "2")});
    auto& s = store::state();
    f->Check5->setChecked(true);
    // Row clicks tick boxes without answering. Ticked rows take YXcolor, and a row ticked twice
    // returns to TBcolor unticked.
    ClickNamed(f, "Label3_2");
    ClickNamed(f, "Label3_0");
    EXPECT_TRUE(f->Check1[0]->isChecked());
    EXPECT_TRUE(f->Check1[2]->isChecked());
    EXPECT_EQ(Back(f->Label3[0]), Colour(s.YXcolor));
    ClickNamed(f, "Label3_1");
    ClickNamed(f, "Label3_1");   // ticked and unticked again
    EXPECT_FALSE(f->Check1[1]->isChecked());
    EXPECT_EQ(Back(f->Label3[1]), Colour(s.TBcolor));
    EXPECT_TRUE(s.AnswerSheet[1].empty()) << "ticks are not an answer before confirmation";

    // Confirmation records the ticked rows as digits in row order. Rows 2 and 0 were clicked, yet
    // the sheet reads "13", and the answer is judged against the key.
    ClickNamed(f, "Command3");
    EXPECT_EQ(s.AnswerSheet[1], "13");
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_EQ(Back(f->Label3[0]), Colour(s.DDcolor));
    EXPECT_EQ(Back(f->Label3[2]), Colour(s.DDcolor));
    EXPECT_EQ(Col(1, "rightnum").toInt(), 2);
    EXPECT_EQ(Text(f->Label4), "  【正确答案：AC】 解析1");

    // A repeated confirmation sounds again but counts nothing.
    ClickNamed(f, "Command3");
    // With sound on, each confirmation plays once, so two confirmations give two waves.
    EXPECT_EQ(platform.waves.size(), 2u);
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
    EXPECT_EQ(s.FirstAnswerCount, 1);
}

TEST_F(Answering, PartlyRightIsWrongAndColoursByDigit) {
    auto* f = Start({Multi(1, "134")});
    auto& s = store::state();
    // The key is 134 and rows 0 and 1 are ticked, so the sheet reads "12" and the answer is wrong.
    // Row 0 is in the key (DDcolor), row 1 is not (DCcolor), and unticked row 2 keeps TBcolor.
    f->Label3_Click(0);
    f->Label3_Click(1);
    f->Command3_Click();
    EXPECT_EQ(s.AnswerSheet[1], "12");
    EXPECT_TRUE(f->Label12->isVisible());
    EXPECT_EQ(Back(f->Label3[0]), Colour(s.DDcolor));
    EXPECT_EQ(Back(f->Label3[1]), Colour(s.DCcolor));
    EXPECT_EQ(Back(f->Label3[2]), Colour(s.TBcolor)) << "unticked rows keep their colour";
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
    EXPECT_EQ(Col(1, "rightnum").toInt(), 1);
}

TEST_F(Answering, EmptyConfirmationCountsOnceAsWrong) {
    auto* f = Start({Multi(1, "13")});
    auto& s = store::state();
    // Confirming with nothing ticked is judged as a wrong first answer and stores selnum 2. Later
    // confirmations, even a right one, change no counter.
    f->Command3_Click();
    EXPECT_TRUE(f->Label12->isVisible());
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
    f->Command3_Click();
    f->Label3_Click(0);
    f->Label3_Click(2);
    f->Command3_Click();   // now right, but not a first answer any more
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
    EXPECT_EQ(Col(1, "rightnum").toInt(), 1);
    EXPECT_EQ(s.FirstAnswerCount, 1);
    EXPECT_EQ(s.AnsweredCount, 1);
}

// ---- restoring an answered question ---------------------------------------------

struct RestoreCase {
    // key is what the bank holds and answer is the sequence of rows clicked. label4 is the
    // explanation expected when the question is shown again.
    const char* name;
    int tx;
    std::string key, answer, jx;
    std::string label4;   // expected explanation when shown again
};

class Restore : public PracticeFixture, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(Restore, AnsweredQuestionShowsItsAnswerAgain) {
    const auto& c = GetParam();
    auto q = testing_support::Q(1, c.tx, 1, c.key);
    q.jx = c.jx;
    auto next = testing_support::Q(2, c.tx, 1, c.key);
    auto* f = Start({q, next});
    auto& s = store::state();
    const bool multi = c.tx == 2 || c.tx == 4;
    // Each digit of the answer is clicked as row d - '1'. Multiple-choice types must also confirm
    // with Command3.
    for (char d : c.answer) f->Label3_Click(d - '1');
    if (multi) f->Command3_Click();
    // Moving to id 2 clears the explanation, and moving back restores the recorded answer, sign,
    // ticks and colours.
    f->Command2_Click();
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_TRUE(f->Label4->text().isEmpty());
    f->Command1_Click();
    ASSERT_EQ(CurrentId(), 1);

    EXPECT_EQ(Text(f->Label4), c.label4);
    const bool right = c.answer == c.key;
    EXPECT_EQ(f->Label11->isVisible(), right);
    EXPECT_EQ(f->Label12->isVisible(), !right);
    for (char d : c.answer) {
        const int i = d - '1';
        QAbstractButton* box = multi ? static_cast<QAbstractButton*>(f->Check1[i]) : f->Option1[i];
        EXPECT_TRUE(box->isChecked());
        const bool inKey = c.key.find(d) != std::string::npos;
        // Each chosen row is coloured by whether its digit is in the key. In MultiWrong, row 0
        // (digit 1) is outside the key 24, so it takes DCcolor.
        EXPECT_EQ(Back(f->Label3[i]), Colour(inKey ? s.DDcolor : s.DCcolor)) << "row " << i;
    }
    // Restoring a question only shows it again and adds nothing to the counters.
    EXPECT_EQ(s.FirstAnswerCount, 1) << "showing again counts nothing";
    EXPECT_EQ(Col(1, "selnum").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, Restore,
    ::testing::Values(
        // Single choice: the short form, without the knowledge point.
        RestoreCase{"SingleRight", 1, "2", "2", "长解析", "  【正确答案：B】 长解析"},
        RestoreCase{"SingleWrong", 1, "2", "4", "长解析", "  【正确答案：B】 长解析"},
        RestoreCase{"SingleNoExplanation", 1, "2", "2", "", "  【正确答案：B】 "},
        // Judgment and multiple choice: the long form with the knowledge point.
        RestoreCase{"JudgmentRight", 3, "1", "1", "长解析", "  【正确答案：A】 长解析考点1"},
        RestoreCase{"JudgmentWrong", 3, "1", "2", "长解析", "  【正确答案：A】 长解析考点1"},
        RestoreCase{"JudgmentNoExplanation", 3, "1", "2", "", "  【正确答案：A】 "},
        RestoreCase{"MultiRight", 2, "24", "24", "长解析", "  【正确答案：BD】 长解析考点1"},
        RestoreCase{"MultiWrong", 2, "24", "124", "长解析", "  【正确答案：BD】 长解析考点1"},
        RestoreCase{"MultiNoExplanation", 4, "24", "2", "", "  【正确答案：BD】 "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- marking ----------------------------------------------------------------------

TEST_F(Answering, MarkIsWrittenAtOnceAndShownAgain) {
    auto* f = Start({Single(1), Single(2)});
    // The mark is written to bz as soon as Check4 is clicked. The next question shows its own
    // mark, and returning reads the stored mark back.
    ClickNamed(f, "Check4");
    EXPECT_EQ(Col(1, "bz").toInt(), 1);
    f->Command2_Click();
    EXPECT_FALSE(f->Check4->isChecked());
    f->Command1_Click();
    EXPECT_TRUE(f->Check4->isChecked());
    ClickNamed(f, "Check4");
    EXPECT_EQ(Col(1, "bz").toInt(), 0);
}

// ---- a row that cannot be saved ------------------------------------------------------

TEST_F(Answering, RowThatCannotBeSavedIsReportedAndTheScreenGoesOn) {
    auto* f = Start({Single(1, "1"), Single(2, "1")});
    auto& s = store::state();
    // The trigger aborts every update on tk1, so nothing can be saved.
    openBank()->Exec(
        "create trigger lock_tk1 before update on tk1 begin select raise(abort, '只读'); end");
    ClickNamed(f, "Label3_0");
    // The failed save shows one message under the program title. The answer still shows and sits
    // in the sheet, but selnum stays 1 and AnsweredCount stays 0.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("无法保存"), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(prompter.shown[0].title, s.ProgramTitle);
    // The answer stays on screen and in the sheet; the file is unchanged.
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_EQ(s.AnswerSheet[1], "1");
    EXPECT_EQ(Col(1, "selnum").toInt(), 1);
    EXPECT_EQ(s.AnsweredCount, 0);
    // The mark cannot be saved either: the box shows what the file holds.
    ClickNamed(f, "Check4");
    EXPECT_EQ(prompter.shown.size(), 2u);
    EXPECT_FALSE(f->Check4->isChecked());
    // Moving on works.
    f->Command2_Click();
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(Text(f->Label2), "2、第2题的题干");
}

// ---- rows of an unknown type ------------------------------------------------------------

TEST_F(Answering, UnknownTypeIsShownAsIndefiniteChoice) {
    auto* f = Start({Single(1), Single(2, "24")});
    // Through the run's own connection, which the run sees at its next landing.
    store::state().BankDb->Exec("update tk1 set tx=7 where id=2");
    f->Command2_Click();
    ASSERT_EQ(CurrentId(), 2);
    EXPECT_EQ(Text(f->Label6), "不定选择 (试题号2，已做0次，做对0次)");
    EXPECT_EQ(Text(f->Label2), "2、第2题的题干");
    EXPECT_EQ(Text(f->Label3[1]), "B、选项乙");
    EXPECT_TRUE(f->Check1[1]->isVisible());
    EXPECT_TRUE(f->Command3->isVisible());
    f->Label3_Click(1);
    f->Label3_Click(3);
    EXPECT_TRUE(f->Check1[3]->isChecked());
    f->Command3_Click();
    EXPECT_TRUE(f->Label11->isVisible());
}

// ---- keyboard ----------------------------------------------------------------------------

TEST_F(Answering, KeysAnswerConfirmAndMove) {
    auto* f = Start({Single(1, "2"), Multi(2, "13")});
    auto& s = store::state();
    // B answers option 2 of the single-choice question, and Right moves to the next question.
    QTest::keyClick(f, Qt::Key_B);
    EXPECT_EQ(s.AnswerSheet[1], "2");
    EXPECT_TRUE(f->Label11->isVisible());
    QTest::keyClick(f, Qt::Key_Right);
    ASSERT_EQ(CurrentId(), 2);
    // On the multiple-choice question, the digit 1 and the letter C tick rows 0 and 2. Return
    // confirms them as "13", and Up moves back.
    QTest::keyClick(f, Qt::Key_1);
    QTest::keyClick(f, Qt::Key_C);
    EXPECT_TRUE(f->Check1[0]->isChecked());
    EXPECT_TRUE(f->Check1[2]->isChecked());
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_EQ(s.AnswerSheet[2], "13");
    QTest::keyClick(f, Qt::Key_Up);
    EXPECT_EQ(CurrentId(), 1);
    // E is ignored when there is no fifth row, so the earlier answer "2" stays.
    QTest::keyClick(f, Qt::Key_E);   // no fifth row: nothing happens
    EXPECT_EQ(s.AnswerSheet[1], "2");
}

TEST_F(Answering, KeysTypedIntoADelayBoxStayThere) {
    auto* f = Start({Single(1, "2")});
    f->activateWindow();
    f->Combo1->setFocus();
    f->Combo1->lineEdit()->selectAll();
    // Keys typed into Combo1's edit stay in the edit and do not answer, so the sheet stays empty.
    QTest::keyClick(f->Combo1->lineEdit(), Qt::Key_3);
    EXPECT_EQ(f->Combo1->currentText().toStdString(), "3");
    EXPECT_TRUE(store::state().AnswerSheet[1].empty());
}

// ---- links and the calculator ---------------------------------------------------------------

TEST_F(Answering, LinksNameThisScreenForTheirReturn) {
    auto* f = Start({Single(1)});
    auto& s = store::state();
    s.CaseMode = true;
    // Label9 opens the question editor and Label13 opens the colour screen. Each clears CaseMode,
    // hides this screen, and shows it again once the other screen closes, with no prompt.
    ClickNamed(f, "Label9");   // the editor, in place of this screen
    EXPECT_FALSE(s.CaseMode);
    EXPECT_NE(ui::flow::Find(ui::ScreenName::QuestionEditor), nullptr);
    EXPECT_FALSE(f->isVisible());
    ui::flow::Close(ui::ScreenName::QuestionEditor);   // closed any way: back here
    testing_support::Flush();
    EXPECT_TRUE(f->isVisible());
    s.CaseMode = true;
    ClickNamed(f, "Label13");  // the colour screen
    EXPECT_FALSE(s.CaseMode);
    EXPECT_NE(ui::flow::Find(ui::ScreenName::Colours), nullptr);
    EXPECT_FALSE(f->isVisible());
    ui::flow::Close(ui::ScreenName::Colours);
    testing_support::Flush();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Answering, CalculatorStartsOrSaysWhyNot) {
    auto* f = Start({Single(1)});
    // Image1 starts the calculator through the platform. When the calculator is unavailable, one
    // message mentioning 计算器 is shown instead.
    ClickNamed(f, "Image1");
    EXPECT_EQ(platform.calculatorStarts, 1);
    EXPECT_TRUE(prompter.shown.empty());
    platform.calculatorAvailable = false;
    ClickNamed(f, "Image1");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("计算器"), std::string::npos);
}

}  // namespace
