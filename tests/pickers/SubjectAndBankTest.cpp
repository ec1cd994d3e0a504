// The subject choice puts the subject's defaults in; the bank choice lists the
// subject's catalogue on its grid and records the bank clicked.
#include <QPointer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "pickers/Selkskm.h"
#include "pickers/Selfzcs.h"
#include "pickers/Selmnsj.h"
#include "pickers/Seltkfg.h"
#include "shell/Mainbd.h"
#include "store/Settings.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Geometry.h"
#include "ui/ScreenHost.h"

namespace {

using testing_support::ClickNamed;
using testing_support::MakeBank;
using testing_support::Q;
using testing_support::TextOf;

// Every test starts with ExamYear set to 2016, which then appears in the subject and bank
// captions.
class Choice : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        store::state().ExamYear = "2016";
    }
    // A bank of the subject whose catalogue id is `id`.
    static store::BankSpec Bank(const std::string& subject, int id, std::optional<bool> mock = false) {
        auto b = MakeBank(subject + "bank" + std::to_string(id), {Q(1, 1, 1)}, 2, subject);
        b.id = id;
        b.tkmc = "题库" + std::to_string(id);
        b.tkjm = "简称" + std::to_string(id);
        b.kskm = subject + "key" + std::to_string(id);
        b.mccolor = 0x00000080 + id;
        b.tkfs = mock;
        return b;
    }
    // Subject defaults are applied first, as the subject choice would, and then the bank choice is
    // shown. The result is nullptr when the bank choice cannot open.
    Seltkfg* openBanks(const char* subject) {
        store::ApplySubjectDefaults(store::state(), subject);
        return host.show<Seltkfg>();
    }
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

// Each case names the label clicked on the subject screen, the code, name and motto it must set,
// and its default counts for types 2 and 5.
struct SubjectCase {
    const char* label;
    const char* code;
    const char* name;
    const char* motto;
    int multiple, caseQuestions;
};

class SubjectChoice : public Choice, public ::testing::WithParamInterface<SubjectCase> {};

TEST_P(SubjectChoice, TheLabelPutsTheSubjectDefaultsInAndOpensTheBanks) {
    const auto& c = GetParam();
    Build({Bank("jj", 1), Bank("sw", 1)});
    auto& s = store::state();
    // The state is seeded with values that differ from every default. This shows which settings
    // the subject replaces (exam minutes and types 1, 2, 3 and 5) and which it keeps (type 4,
    // hand-in minutes and type 1 points).
    s.TypeCounts = {0, 1, 1, 1, 7, 1};
    s.HandInMinutes = 30;
    s.ExamMinutes = 45;
    s.TypePoints[1] = 3;
    Selkskm* k = host.show<Selkskm>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->windowTitle().toStdString(), s.ProgramTitle + "--请您选择学习科目！");
    ClickNamed(k, c.label);
    EXPECT_EQ(s.SubjectCode, c.code);
    EXPECT_EQ(s.SubjectName, c.name);
    EXPECT_EQ(s.SubjectMotto, c.motto);
    EXPECT_EQ(s.ExamMinutes, 120);
    EXPECT_EQ(s.TypeCounts[1], 24);
    EXPECT_EQ(s.TypeCounts[2], c.multiple);
    EXPECT_EQ(s.TypeCounts[3], 10);
    EXPECT_EQ(s.TypeCounts[4], 7);    // kept
    EXPECT_EQ(s.TypeCounts[5], c.caseQuestions);
    EXPECT_EQ(s.HandInMinutes, 30);   // kept
    EXPECT_FLOAT_EQ(s.TypePoints[1], 3);
    EXPECT_EQ(s.TextAlphabet.size(), 62u);
    EXPECT_EQ(host.find<Selkskm>(), nullptr);
    Seltkfg* banks = host.find<Seltkfg>();
    ASSERT_NE(banks, nullptr);
    EXPECT_EQ(TextOf(banks, "Label2"), c.motto);
}

// Label1 chooses the jj subject and Label2 chooses sw, each with its own counts of type 2 and type
// 5 questions.
INSTANTIATE_TEST_SUITE_P(
    Subjects, SubjectChoice,
    ::testing::Values(SubjectCase{"Label1", "jj", "经济法基础", "书山有路勤为径,学海无涯苦作舟!", 15, 12},
                      SubjectCase{"Label2", "sw", "会计实务", "不经一番彻骨寒，怎得梅花扑鼻香!", 12, 15}));

TEST_F(Choice, SubjectScreenTextsAndWayBack) {
    Selkskm* k = host.show<Selkskm>();
    EXPECT_EQ(TextOf(k, "Label1"), "2016会计初级职称--经济法基础");
    EXPECT_EQ(TextOf(k, "Label2"), "2016会计初级职称--会 计 实 务");
    EXPECT_EQ(TextOf(k, "Label12"), "不怕考不过，就怕你不做!");
    EXPECT_EQ(k->Label1->palette().color(QPalette::WindowText), ui::VbColor(0x000000FF));
    EXPECT_EQ(k->Label2->palette().color(QPalette::WindowText), ui::VbColor(0x00FF0000));
    EXPECT_DOUBLE_EQ(k->Label12->font().pointSizeF(), 15.75);
    // Image1 leaves the subject choice for the main screen, Mainbd.
    ClickNamed(k, "Image1");
    EXPECT_EQ(host.find<Selkskm>(), nullptr);
    EXPECT_NE(host.find<Mainbd>(), nullptr);
}

TEST_F(Choice, FiveBanksFillThreeRowsOfTheGrid) {
    // The banks are written out of id order and a jj bank is mixed in. Only the five sw banks are
    // listed, sorted by id into places 0 to 4, and the remaining places stay hidden.
    Build({Bank("sw", 5), Bank("sw", 2), Bank("sw", 4), Bank("sw", 1), Bank("sw", 3), Bank("jj", 9)});
    Seltkfg* t = openBanks("sw");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(t->bankCount(), 5);
    // Each place keeps the object name Label1_i, shows the bank's tkmc and uses mccolor as its
    // text colour.
    for (int i = 0; i < Seltkfg::kPlaces; ++i) {
        const std::string name = "Label1_" + std::to_string(i);
        ui::ClickLabel* l = t->Label1[static_cast<size_t>(i)];
        EXPECT_EQ(l->objectName().toStdString(), name);
        EXPECT_EQ(!l->isHidden(), i < 5) << name;
        if (i < 5) {
            EXPECT_EQ(TextOf(t, name.c_str()), "题库" + std::to_string(i + 1));
            EXPECT_EQ(l->palette().color(QPalette::WindowText), ui::VbColor(0x00000080 + i + 1));
        }
    }
    // Two columns, filled row by row.
    EXPECT_EQ(t->Label1[1]->y(), t->Label1[0]->y());
    EXPECT_GT(t->Label1[1]->x(), t->Label1[0]->x());
    EXPECT_EQ(t->Label1[2]->x(), t->Label1[0]->x());
    EXPECT_GT(t->Label1[2]->y(), t->Label1[0]->y());
    // Place i sits in column i % 2 and row i / 2. Place 4 is therefore two rows below place 0, and
    // place 11, the last of the twelve, is five rows below.
    EXPECT_EQ(t->Label1[4]->y() - t->Label1[0]->y(), 2 * (t->Label1[2]->y() - t->Label1[0]->y()));
    EXPECT_EQ(t->Label1[11]->y() - t->Label1[0]->y(), 5 * (t->Label1[2]->y() - t->Label1[0]->y()));
}

TEST_F(Choice, TheTitleLineJoinsItsPartsWithoutSpaces) {
    Build({Bank("sw", 1), Bank("jj", 1)});
    Seltkfg* t = openBanks("sw");
    // The year, the fixed title text, the subject name and 学习题库 are joined with no separators.
    EXPECT_EQ(TextOf(t, "Label3"), "2016会计初级职称会计实务学习题库");
    EXPECT_EQ(t->windowTitle().toStdString(), store::state().ProgramTitle + "--请您选择学习题库！");
    EXPECT_DOUBLE_EQ(t->Label3->font().pointSizeF(), 21.75);
}

TEST_F(Choice, AClickRecordsTheBankOfThatPlaceInIdOrder) {
    // Sorted by id, the banks become 10, 20, 30, 40 and 50, so place 3 is id 40. The short title
    // fills both BankTitle and RunTitle, kskm becomes ExamSubject, and the bank's table name
    // becomes BankTable.
    Build({Bank("jj", 40), Bank("jj", 10), Bank("jj", 30), Bank("jj", 20), Bank("jj", 50)});
    Seltkfg* t = openBanks("jj");
    ClickNamed(t, "Label1_3");   // second row, right column: the fourth bank by id
    const auto& s = store::state();
    EXPECT_EQ(s.BankTitle, "简称40");
    EXPECT_EQ(s.RunTitle, "简称40");
    EXPECT_EQ(s.ExamSubject, "jjkey40");
    EXPECT_EQ(s.BankTable, "jjbank40");
}

TEST_F(Choice, MockPaperAndNullBanks) {
    Build({Bank("jj", 1, true), Bank("jj", 2, std::nullopt)});
    Seltkfg* t = openBanks("jj");
    // Label1_Click takes the place index directly. The bank is recorded at once, and the switch of
    // screens completes only after Flush.
    t->Label1_Click(0);   // mock papers: the mock-paper picker
    EXPECT_EQ(store::state().BankTable, "jjbank1");
    testing_support::Flush();
    EXPECT_NE(host.find<Selmnsj>(), nullptr);
    EXPECT_EQ(host.find<Selfzcs>(), nullptr);
    EXPECT_EQ(host.find<Seltkfg>(), nullptr);
    // All screens are closed without prompts so that the bank choice can be opened fresh for the
    // second bank.
    host.closeAllSilently();
    testing_support::Flush();
    t = openBanks("jj");
    t->Label1_Click(1);   // Null: a bank of chapters
    EXPECT_EQ(store::state().BankTable, "jjbank2");
    testing_support::Flush();
    EXPECT_NE(host.find<Selfzcs>(), nullptr);
    EXPECT_EQ(host.find<Selmnsj>(), nullptr);
}

TEST_F(Choice, MoreThanTwelveBanksShowTheFirstTwelveAndSaySo) {
    std::vector<store::BankSpec> banks;
    // Fourteen banks give one notice naming the total. The first twelve by id fill every place, so
    // place 11 holds id 12.
    for (int id = 1; id <= 14; ++id) banks.push_back(Bank("jj", id));
    Build(banks);
    Seltkfg* t = openBanks("jj");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "题库目录中有14个题库，本界面只能显示前12个。");
    EXPECT_EQ(TextOf(t, "Label1_11"), "题库12");
    for (auto* l : t->Label1) EXPECT_FALSE(l->isHidden());
    t->Label1_Click(11);
    EXPECT_EQ(store::state().BankTable, "jjbank12");
}

TEST_F(Choice, AnEmptyCatalogueSaysSoAndLeadsNowhere) {
    Build({Bank("jj", 1)});
    {
        auto db = openBank();
        // An empty sw catalogue is created in the file. The screen warns once, place 0 keeps its
        // design caption, and clicking it records no bank and stays on the same screen.
        store::CreateCatalogueTable(*db, "sw");
    }
    Seltkfg* t = openBanks("sw");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "本科目还没有题库。");
    EXPECT_EQ(TextOf(t, "Label1_0"), "基础练习");
    ClickNamed(t, "Label1_0");
    EXPECT_TRUE(store::state().BankTable.empty());
    EXPECT_EQ(host.find<Seltkfg>(), t);
}

TEST_F(Choice, AMissingBankFileLeadsBackToTheSubjectChoice) {
    // With no bank file at all, the message names test.dat and the screen falls back to the
    // subject choice.
    Seltkfg* t = openBanks("jj");
    EXPECT_EQ(t, nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("test.dat"), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(host.find<Seltkfg>(), nullptr);
    EXPECT_NE(host.find<Selkskm>(), nullptr);
}

TEST_F(Choice, ADamagedFileOrAMissingCatalogueLeadsBack) {
    Build({Bank("jj", 1)});
    // The catalogue table is named zhang plus the subject code. A missing table and a file that is
    // not a database each produce one message and lead back to the subject choice.
    EXPECT_EQ(openBanks("sw"), nullptr);   // test.dat holds no zhangsw
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("zhangsw"), std::string::npos) << prompter.shown[0].text;
    EXPECT_NE(host.find<Selkskm>(), nullptr);

    host.closeAllSilently();
    testing_support::Flush();
    prompter.clear();
    std::filesystem::remove(bankFile());
    std::ofstream(bankFile()) << "not a database at all, just words";
    EXPECT_EQ(openBanks("jj"), nullptr);
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(host.find<Selkskm>(), nullptr);
}

TEST_F(Choice, NullCatalogueColumnsAndAnUnknownTableNeverCrash) {
    Build({Bank("jj", 1), Bank("jj", 2), Bank("jj", 3), Bank("jj", 4)});
    {
        auto db = openBank();
        // Id 1 has no tkmc, so its short title is shown instead. Id 2 has neither tkmc nor tkjm,
        // so the design caption is shown. Ids 3 and 4 list normally but cannot be opened.
        db->Exec("update zhangjj set tkmc=NULL, mccolor=NULL where id=1");
        db->Exec("update zhangjj set tkmc=NULL, tkjm=NULL where id=2");
        db->Exec("update zhangjj set tkname=NULL, kskm=NULL where id=3");
        db->Exec("update zhangjj set tkname='nosuch' where id=4");
    }
    Seltkfg* t = openBanks("jj");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(TextOf(t, "Label1_0"), "简称1");     // its short title instead of nothing
    EXPECT_EQ(TextOf(t, "Label1_1"), "基础练习");   // nothing to show: the design caption
    // A null table or exam key, or a table that does not exist, gives one message on click, and
    // the bank choice remains.
    for (int index : {2, 3}) {
        prompter.clear();
        t->Label1_Click(index);
        EXPECT_EQ(prompter.shown.size(), 1u) << index;
        EXPECT_EQ(host.find<Seltkfg>(), t) << index;   // no picker: the choice stays
    }
}

TEST_F(Choice, TheBackPictureReturnsToTheSubjectChoice) {
    Build({Bank("jj", 1)});
    Seltkfg* t = openBanks("jj");
    // Image1 here goes back one step, to the subject choice.
    ClickNamed(t, "Image1");
    EXPECT_EQ(host.find<Seltkfg>(), nullptr);
    EXPECT_NE(host.find<Selkskm>(), nullptr);
}

}  // namespace

