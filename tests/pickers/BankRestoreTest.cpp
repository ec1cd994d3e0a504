// A damaged bank file on the bank choice and the chapter picker: the newest
// good copy is offered; on yes the screen goes on with it and the damaged file
// stays beside it, on no the screen gives up as it did and nothing moves.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "pickers/Selfzcs.h"
#include "pickers/Selkskm.h"
#include "pickers/Seltkfg.h"
#include "store/Backup.h"
#include "store/Settings.h"
#include "tests/support/core/Damage.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/ScreenHost.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Damage;
using testing_support::FileBytes;
using testing_support::Smash;

// One screen's case in the parameterised suite. Label also names the instantiated test.
struct BankScreen {
    const char* label;
    std::function<QWidget*()> open;
    const char* without;       // what "no" means on this screen
    const char* failure;       // how the screen's own words begin ("": the reason alone)
    std::function<std::string(QWidget*)> shows;   // a caption read from the bank
    const char* expected;
};

class BankFiles : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        store::state().ExamYear = "2016";
        BuildAndChoose(testing_support::MakeBank("tk1", {testing_support::Q(1, 1, 1), testing_support::Q(2, 3, 2)}));
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0. The backup's time is the one the restore
        // prompts quote.
        t.tm_year = 125;
        t.tm_mon = 11;
        t.tm_mday = 31;
        t.tm_hour = 20;
        ASSERT_TRUE(store::backup::MakeDailyBackup(dir.path() / "data", t).ok());
    }
    // The path where the damaged file is expected to stay, beside the restored copy. The No case
    // checks that it never appears.
    fs::path damagedKept() const { return dir.path() / "data" / "test.dat.damaged-20260102-030405"; }
};

class BankRestore : public BankFiles, public ::testing::WithParamInterface<BankScreen> {};

TEST_P(BankRestore, YesPutsTheCopyInPlaceAndTheScreenGoesOn) {
    const auto& c = GetParam();
    // Page damage; no answer is queued, unlike in the No case, and the restore goes ahead.
    Smash(bankFile(), Damage::Pages);
    const std::string damaged = FileBytes(bankFile());

    QWidget* w = c.open();
    ASSERT_NE(w, nullptr);
    // Two messages: the Yes/No question, then the notice that the copy was restored.
    ASSERT_EQ(prompter.shown.size(), 2u);
    const auto& ask = prompter.shown[0];
    EXPECT_EQ(ask.buttons, store::MsgButtons::YesNo);
    // rfind with position 0 is a starts-with check. An empty failure prefix always passes.
    EXPECT_EQ(ask.text.rfind(c.failure, 0), 0u) << ask.text;
    EXPECT_NE(ask.text.find("数据文件 test.dat 已损坏。备份文件夹中有 2025年12月31日 20:00 的完好备份"), std::string::npos)
        << ask.text;
    EXPECT_NE(ask.text.find(std::string("选“否”不用这个文件，") + c.without + "。"), std::string::npos) << ask.text;
    EXPECT_NE(prompter.shown[1].text.find("已用 2025年12月31日 20:00 的备份恢复了 test.dat。"), std::string::npos);

    // The screen reads its caption from the restored bank. The damaged bytes are kept intact, and
    // the bank file checks as Good.
    EXPECT_EQ(c.shows(w), c.expected);
    EXPECT_EQ(FileBytes(damagedKept()), damaged);
    EXPECT_EQ(store::backup::Check(bankFile()), store::backup::Health::Good);
}

TEST_P(BankRestore, NoGivesTheScreenUpAndLeavesTheFileAlone) {
    const auto& c = GetParam();
    // Header damage, answered No: the screen opens nothing after a single prompt, the file keeps
    // its damaged bytes, and no kept copy is made.
    Smash(bankFile(), Damage::Header);
    const std::string damaged = FileBytes(bankFile());
    prompter.answers = {store::MsgResult::No};

    EXPECT_EQ(c.open(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].buttons, store::MsgButtons::YesNo);
    EXPECT_EQ(FileBytes(bankFile()), damaged);
    EXPECT_FALSE(fs::exists(damagedKept()));
}

// The name generator turns each case's label into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Pickers, BankRestore,
    ::testing::Values(
        BankScreen{"BankChoice", [] { return ui::ScreenHost::instance().show<Seltkfg>(); }, "回到科目选择",
                   "", [](QWidget* w) { return testing_support::TextOf(w, "Label1_0"); },
                   "测试题库tk1"},
        BankScreen{"ChapterPicker", [] { return ui::ScreenHost::instance().show<Selfzcs>(); }, "留在题库选择",
                   "无法打开所选题库：", [](QWidget* w) { return testing_support::TextOf(w, "Label5_2"); },
                   "第2章"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BankFiles, NoOnTheBankChoiceLeadsBackToTheSubjectChoice) {
    Smash(bankFile(), Damage::Header);
    prompter.answers = {store::MsgResult::No};
    // On the bank choice, No goes back to the subject choice, so Selkskm is on screen.
    EXPECT_EQ(ui::ScreenHost::instance().show<Seltkfg>(), nullptr);
    EXPECT_NE(ui::ScreenHost::instance().find<Selkskm>(), nullptr);
}

}  // namespace
