// Pictures of the screens for a developer to look at: set KJLX_SHOTS to a
// folder and the screens of the start are saved there as PNG files.
#include <QDir>
#include <QPixmap>
#include <filesystem>
#include <gtest/gtest.h>

#include "pickers/Selkskm.h"
#include "pickers/Seltkfg.h"
#include "shell/Form1.h"
#include "shell/Mainbd.h"
#include "shell/Welcome.h"
#include "store/Settings.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/ScreenHost.h"

namespace {

class Shots : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        folder = qEnvironmentVariable("KJLX_SHOTS");
        // The test is skipped before the fixture's SetUp, so no data is built when no folder is
        // given.
        if (folder.isEmpty()) GTEST_SKIP() << "KJLX_SHOTS is not set";
        QDir().mkpath(folder);
        ScreenFixture::SetUp();
    }
    void save(QWidget* w, const char* name) {
        ASSERT_NE(w, nullptr) << name;
        // Unlike the chart pictures, no Flush comes before the grab, so each screen is pictured as
        // it stands right after show.
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    QString folder;
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(Shots, StartScreens) {
    std::vector<store::BankSpec> banks;
    const char* names[] = {"会计实务章节练习", "会计实务强化练习", "历年考题精选", "会计实务模拟试卷", "错题重练"};
    const std::int32_t colours[] = {0x00C00000, 0x000000C0, 0x00008000, 0x00800080, 0x00004080};
    // Five one-question banks for the same subject, each given its own id, title, stored colour
    // value and kskm key so the choice screens have distinct tiles.
    for (int i = 0; i < 5; ++i) {
        auto b = testing_support::MakeBank("swbank" + std::to_string(i), {testing_support::Q(1, 1, 1)}, 2, "sw");
        b.id = i + 1;
        b.tkmc = names[i];
        b.mccolor = colours[i];
        b.kskm = "swkey" + std::to_string(i);
        banks.push_back(b);
    }
    Build(banks);
    {
        auto db = openScore();
        db->Exec("insert into score values ('章节练习','2026-01-02 09:00:00','会计实务章节练习','第一章',80,0,25,25,'0:12:30')");
        db->Exec("insert into score values ('全真模拟','2026-01-03 14:30:00','会计实务章节练习','全部试题',72.5,75,61,61,'1:58:02')");
        // This row has NULL chapter and duration and an unrounded score, so the history is
        // pictured with gaps and a long decimal.
        db->Exec("insert into score values ('章节测试','2026-01-04 20:05:10','会计实务强化练习',NULL,66.66667,0,12,9,NULL)");
    }
    // The data folder too, for running the program on it by hand.
    std::error_code ec;
    // Errors go into ec and are not checked, so a failed copy of the data folder does not stop the
    // pictures.
    std::filesystem::copy(dir.path() / "data", std::filesystem::path(folder.toStdString()) / "data",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    save(host.show<Welcome>(), "welcome");
    // The splash is closed before the board is shown, so only the board and the screens opened
    // after it are loaded.
    host.closeAllSilently();
    // ExamYear is set by hand to the value the splash's load sets, since the board below is shown
    // without it.
    store::state().ExamYear = "2016";
    save(host.show<Mainbd>(), "mainbd");
    save(host.show<Form1>(), "form1");
    save(host.show<Selkskm>(), "selkskm");
    // The subject defaults for sw are applied before the bank screen is shown.
    store::ApplySubjectDefaults(store::state(), "sw");
    save(host.show<Seltkfg>(), "seltkfg");
    Mainbd* b = host.find<Mainbd>();
    // Calling the timer handler directly draws one blink step without waiting for the timer.
    b->Timer1_Timer();
    save(b, "mainbd_blink");
}

}  // namespace
