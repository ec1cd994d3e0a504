// The start board: settings load (also from a damaged or missing score file),
// titles, links, blinking and the three buttons.
#include <QFile>
#include <QPointer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "pickers/Selkskm.h"
#include "shell/Form1.h"
#include "ui/MakerLinks.h"
#include "shell/Mainbd.h"
#include "store/Settings.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Geometry.h"
#include "ui/ScreenHost.h"

namespace {

using testing_support::ClickNamed;
using testing_support::Flush;
using testing_support::TextOf;

class StartBoard : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Label1's text includes the exam year, so it is fixed before each show.
        store::state().ExamYear = "2016";
    }
    // Sets one column of the settings row (the second row of regid).
    void setSetting(const char* column, const store::Value& v) {
        // The settings row is the second rowid in regid, and OFFSET 1 selects it. The column name
        // is pasted into the SQL, so only known column names should be passed.
        auto db = openScore();
        db->Exec(std::string("update regid set ") + column + "=? where rowid=(select rowid from regid order by rowid limit 1 offset 1)", {v});
    }
    std::string fileUrl(const char* page) const {
        // Builds the fully encoded file URL of a page under the test folder's help directory, the
        // same form the board opens.
        return QUrl::fromLocalFile(QString::fromStdString((dir.path() / "help" / page).string()))
            .toString(QUrl::FullyEncoded)
            .toStdString();
    }
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(StartBoard, LoadReadsTheSettingsRowIntoTheSharedState) {
    setSetting("Tt", 90);
    setSetting("MNbudxt", 3);
    setSetting("DFduoxt", 2.5);
    setSetting("TBcolor", 0x00123456);
    auto& s = store::state();
    // Preset to 1 so that reading 90 afterwards proves the load overwrote it.
    s.ExamMinutes = 1;
    Mainbd* b = host.show<Mainbd>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(s.ExamMinutes, 90);
    EXPECT_EQ(s.TypeCounts[4], 3);
    EXPECT_FLOAT_EQ(s.TypePoints[2], 2.5f);
    EXPECT_EQ(s.TBcolor, 0x00123456);
    // Settings not written here keep 24 and 0.5.
    EXPECT_EQ(s.TypeCounts[1], 24);
    EXPECT_FLOAT_EQ(s.JudgeDeduction, 0.5f);
    EXPECT_EQ(s.ScoreDb, nullptr);   // closed after the read
}

TEST_F(StartBoard, TitlesAndMachineName) {
    Mainbd* b = host.show<Mainbd>();
    const auto& s = store::state();
    EXPECT_EQ(s.ProgramTitle, "初级会计职称习题练习");
    EXPECT_EQ(b->windowTitle().toStdString(), s.ProgramTitle);
    EXPECT_EQ(TextOf(b, "Label1"), "2016会计初级职称无纸化考试练习");
    EXPECT_EQ(TextOf(b, "Label2"), s.ProgramTitle);
    EXPECT_EQ(TextOf(b, "Label5"), Mainbd::ContactLine);
    EXPECT_EQ(s.MachineName, "TESTPC");
    // The board's size is given in twips.
    EXPECT_EQ(b->size(), QSize(ui::TwipsToPx(10155), ui::TwipsToPx(7605)));
    EXPECT_FALSE(b->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(b->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(StartBoard, AComputerWithoutANameIsUnknown) {
    // With no machine name from the platform, the state holds the fixed unknown marker.
    platform.name.reset();
    host.show<Mainbd>();
    EXPECT_EQ(store::state().MachineName, "(未知)");
}

TEST_F(StartBoard, ABadSettingTakesItsStandardValueAndIsNamed) {
    // A null count and a colour too large for 32 bits are both invalid. One prompt must name both
    // columns after the fixed heading. rfind(..., 0) == 0 is a starts-with check.
    setSetting("MNdaixt", store::Value());
    setSetting("DCcolor", std::int64_t{0x7FFFFFFFFF});
    ASSERT_NE(host.show<Mainbd>(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    const std::string& text = prompter.shown[0].text;
    EXPECT_EQ(text.rfind("以下设置数值无效，已使用标准值：", 0), 0u) << text;
    EXPECT_NE(text.find("MNdaixt"), std::string::npos);
    EXPECT_NE(text.find("DCcolor"), std::string::npos);
    EXPECT_EQ(prompter.shown[0].title, "初级会计职称习题练习");
    EXPECT_EQ(store::state().TypeCounts[1], 24);
    EXPECT_EQ(store::state().DCcolor, store::StandardSettings{}.DCcolor);
}

TEST_F(StartBoard, AMissingScoreFileIsToldAndTheStandardSettingsAreUsed) {
    std::filesystem::remove(scoreFile());
    auto& s = store::state();
    // Preset to 7 so that 120 afterwards shows the standard settings replaced it.
    s.ExamMinutes = 7;
    Mainbd* b = host.show<Mainbd>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("成绩库文件无法读取：", 0), 0u) << prompter.shown[0].text;
    EXPECT_NE(prompter.shown[0].text.find("程序将使用标准设置继续。"), std::string::npos);
    EXPECT_EQ(s.ExamMinutes, 120);
    EXPECT_EQ(s.TypeCounts[2], 15);
    EXPECT_EQ(s.FMcolor, store::StandardSettings{}.FMcolor);
    EXPECT_FALSE(std::filesystem::exists(scoreFile()));   // never made behind the learner's back
    EXPECT_TRUE(b->isVisible());
}

TEST_F(StartBoard, ADamagedScoreFileOrAMissingSettingsRowIsTold) {
    {
        auto db = openScore();
        // The inner scope closes this connection before the board opens the file.
        db->Exec("delete from regid where rowid=(select max(rowid) from regid)");
    }
    host.show<Mainbd>();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("成绩库中缺少设置记录"), std::string::npos);
    // Closes the board, flushes events and clears prompts so the second case is counted alone.
    host.closeAllSilently();
    Flush();
    prompter.clear();

    std::filesystem::remove(scoreFile());
    // A plain text file stands in the score file's place, which must fail as unreadable.
    std::ofstream(scoreFile()) << "this is no database";
    ASSERT_NE(host.show<Mainbd>(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text.rfind("成绩库文件无法读取：", 0), 0u);
}

TEST_F(StartBoard, LinksOpenTheShippedHelpPagesByDefault) {
    Mainbd* b = host.show<Mainbd>();
    const struct {
        const char* label;
        const char* page;
    } cases[] = {{"Label4", "updates.html"}, {"Label6", "contact.html"}, {"Label5", "contact.html"},
                 {"Label7", "about.html"},   {"Label8", "about.html"},   {"Label2", "about.html"}};
    for (const auto& c : cases) {
        // Cleared per label so each click must open exactly one URL.
        platform.urls.clear();
        ClickNamed(b, c.label);
        ASSERT_EQ(platform.urls.size(), 1u) << c.label;
        EXPECT_EQ(platform.urls[0], fileUrl(c.page)) << c.label;
    }
    for (const char* name : {"Label2", "Label4", "Label5", "Label6", "Label7", "Label8"})
        EXPECT_EQ(b->findChild<QWidget*>(name)->cursor().shape(), Qt::BitmapCursor) << name;
}

TEST_F(StartBoard, LinksFileOverridesSomePages) {
    std::ofstream(dir.path() / "data" / "links.ini")
        << "[links]\nupdate=https://example.org/kjlx/updates\nshop=docs/shop.html\n";
    const ui::MakerLinks l = ui::LoadMakerLinks();
    EXPECT_EQ(l.update, "https://example.org/kjlx/updates");
    EXPECT_EQ(l.contact, fileUrl("contact.html"));
    EXPECT_EQ(l.blog, fileUrl("about.html"));
    EXPECT_EQ(l.shop, QUrl::fromLocalFile(QString::fromStdString((dir.path() / "docs" / "shop.html").string()))
                          .toString(QUrl::FullyEncoded)
                          .toStdString());
    Mainbd* b = host.show<Mainbd>();
    ClickNamed(b, "Label4");
    ASSERT_EQ(platform.urls.size(), 1u);
    EXPECT_EQ(platform.urls[0], "https://example.org/kjlx/updates");
}

TEST_F(StartBoard, OnlyWebAndFileAddressesAreTakenFromTheLinksFile) {
    std::ofstream(dir.path() / "data" / "links.ini")
        << "[links]\nupdate=mailto:someone@example.org\ncontact=javascript:alert(1)\n"
           "blog=smb://host/share/page.html\nshop=https://example.org/shop?id=1,2\n";
    const ui::MakerLinks l = ui::LoadMakerLinks();
    EXPECT_EQ(l.update, fileUrl("updates.html"));
    EXPECT_EQ(l.contact, fileUrl("contact.html"));
    EXPECT_EQ(l.blog, fileUrl("about.html"));
    EXPECT_EQ(l.shop, "https://example.org/shop?id=1,2");
}

TEST_F(StartBoard, TheLinksBlinkInTwoPairs) {
    Mainbd* b = host.show<Mainbd>();
    EXPECT_TRUE(b->Timer1->isActive());
    EXPECT_EQ(b->Timer1->interval(), 500);
    auto bold = [&] {
        std::string s;
        // Reads the bold state of the four blinking labels as one string, B for bold and - for
        // plain.
        for (QLabel* l : {b->Label4, b->Label6, b->Label7, b->Label8}) s += l->font().bold() ? 'B' : '-';
        return s;
    };
    EXPECT_EQ(bold(), "----");
    // Each 500 ms tick alternates bold between Label4 with Label7 and Label6 with Label8, starting
    // from all plain.
    const char* expected[] = {"B-B-", "-B-B", "B-B-", "-B-B"};
    for (const char* e : expected) {
        b->Timer1_Timer();
        EXPECT_EQ(bold(), e);
    }
}

TEST_F(StartBoard, NextShowsTheSubjectChoiceAndClosesTheBoard) {
    Mainbd* b = host.show<Mainbd>();
    ClickNamed(b, "Command1");
    EXPECT_EQ(host.find<Mainbd>(), nullptr);
    ASSERT_NE(host.find<Selkskm>(), nullptr);
    EXPECT_TRUE(host.find<Selkskm>()->isVisible());
}

TEST_F(StartBoard, ScoresOpenOnTopAndExitEndsEverything) {
    Mainbd* b = host.show<Mainbd>();
    ClickNamed(b, "Command3");
    ASSERT_NE(host.find<Form1>(), nullptr);
    // Scores open over the board, which stays loaded and visible.
    EXPECT_EQ(host.find<Mainbd>(), b);
    EXPECT_TRUE(b->isVisible());
    ClickNamed(b, "Command2");
    // Exit unloads every screen, not only the board.
    EXPECT_EQ(host.loadedCount(), 0);
}

TEST_F(StartBoard, TheButtonsAreSongTwelveOnTheirColour) {
    Mainbd* b = host.show<Mainbd>();
    for (QPushButton* c : {b->Command1, b->Command2, b->Command3}) {
        EXPECT_EQ(c->font().family(), QStringLiteral("宋体"));
        EXPECT_DOUBLE_EQ(c->font().pointSizeF(), 12);
        EXPECT_EQ(c->palette().color(QPalette::Button), ui::VbColor(0x00C0C0FF));
    }
    EXPECT_EQ(TextOf(b, "Command1"), "下一步");
    EXPECT_EQ(TextOf(b, "Command3"), "查看成绩");
    EXPECT_EQ(TextOf(b, "Command2"), "退出");
    EXPECT_EQ(b->Label4->palette().color(QPalette::WindowText), ui::VbColor(0x00FF00FF));
    EXPECT_EQ(b->Label4->font().family(), QStringLiteral("黑体"));
}

}  // namespace
