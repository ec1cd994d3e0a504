// Pictures of the exam side for a developer to look at: set KJLX_SHOTS to a
// folder and the screens are saved there as PNG files, on the sample banks.
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <filesystem>
#include <gtest/gtest.h>

#include "exam/FmKsst.h"
#include "exam/Fmksxz.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "pickers/Selfzcs.h"
#include "pickers/Selmnsj.h"
#include "practice/Formlxty.h"
#include "runs/OPTklx.h"
#include "runs/Picking.h"
#include "shell/Form2.h"
#include "shell/FormUp.h"
#include "store/MainMdl.h"
#include "store/Settings.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Flow.h"

namespace {

// Saves screen pictures only when KJLX_SHOTS names a folder. It skips before ScreenFixture::SetUp,
// so nothing is built otherwise. The sample test.dat is copied over the fixture's bank file,
// replacing any earlier copy, before the settings are loaded.
class ExamShots : public testing_support::ScreenFixture {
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
        // In this helper an ASSERT returns only from save, so the test goes on to its next
        // picture.
        ASSERT_NE(w, nullptr) << name;
        // Pending events are flushed so the grab shows the settled widget. The file is
        // folder/name.png.
        testing_support::Flush();
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    void choose(const char* subject, const char* table, const char* title) {
        auto& s = store::state();
        // The subject defaults are applied first, so the table and titles set after them are the
        // ones that hold.
        store::ApplySubjectDefaults(s, subject);
        s.ExamSubject = table;
        s.BankTable = table;
        s.BankTitle = s.RunTitle = title;
    }
    QString folder;
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(ExamShots, MockPaperExam) {
    choose("sw", "swmn", "会计实务模拟试卷");
    auto* p = host.show<Selmnsj>();
    ASSERT_NE(p, nullptr);
    p->Option2[1]->setChecked(true);
    save(p, "selmnsj");
    p->Command1_Click();
    auto* t = host.find<Formcsdt>();
    ASSERT_NE(t, nullptr);
    t->Label3_Click(1);
    // Five ticks so the clock in the picture has moved.
    for (int i = 0; i < 5; ++i) t->Timer1_Timer();
    save(t, "formcsdt");
    t->Command5_Click();
    save(t, "formcsdt_case");
    t->resize(1280, 1000);
    save(t, "formcsdt_big");
    t->Command3_Click();
    save(host.find<Form4>(), "form4");
    // After the hand-in, the card reopens the test screen, so the screen is looked up again rather
    // than reused.
    host.find<Form4>()->List1_Click(0);
    t = host.find<Formcsdt>();
    t->Check3->setChecked(true);
    t->Check3_Click();
    save(t, "formcsdt_answers");
}

TEST_F(ExamShots, NoticeAndSettings) {
    choose("jj", "jjzj", "经济法基础章节练习");
    auto* p = host.show<Selfzcs>();
    ASSERT_NE(p, nullptr);
    p->Command3_Click();
    save(ui::flow::Find(ui::ScreenName::ExamNotice), "fmksxz");
    save(ui::flow::Show(ui::ScreenName::ExamSettings), "fmksst");
}

TEST_F(ExamShots, EditorAndColours) {
    choose("jj", "jjzj", "经济法基础章节练习");
    auto& s = store::state();
    MainMdl::OpenBankDb();
    // Restricts the recount to chapter 4. The run then takes every available single-choice
    // question there.
    s.ChapterFilter = " and zh= 4";
    Picking::RecountAvailable();
    s.TypeCounts = {0, s.AvailableCounts[1], 0, 0, 0, 0};
    s.RunSize = s.TypeCounts[1];
    ASSERT_TRUE(OPTklx::StartPracticeRun().ok);
    auto* f = static_cast<Formlxty*>(ui::flow::OpenRun(ui::ScreenName::PlainPractice));
    ASSERT_NE(f, nullptr);
    // Label9 opens the FormUp window and Command9 closes it before Form2 is opened from Label13.
    f->Label9_Click();
    save(host.find<FormUp>(), "formup");
    host.find<FormUp>()->Command9_Click();
    testing_support::Flush();
    f->Label13_Click();
    save(host.find<Form2>(), "form2");
    host.find<Form2>()->Command1_Click();
    save(host.find<Form2>(), "form2_black");
    host.find<Form2>()->Command2_Click();
    host.find<Form2>()->Command3_Click();
    save(f, "formlxty_black");
}

}  // namespace
