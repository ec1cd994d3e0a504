// The start board and the data folder's backups: a damaged score file offers
// the newest good copy (restored, or gone on without), and a start-up backup
// that could not be made leaves a quiet line on the board.
#include <QDir>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "shell/DailyBackup.h"
#include "shell/Mainbd.h"
#include "store/Backup.h"
#include "tests/support/core/Damage.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/ScreenHost.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Damage;
using testing_support::FileBytes;
using testing_support::Smash;
using testing_support::TextOf;

class StartBoardBackups : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        // The backup note is process-wide, so it is cleared before and after each test.
        ScreenFixture::SetUp();
        store::state().ExamYear = "2016";
        shell::SetBackupNote("");
    }
    void TearDown() override {
        shell::SetBackupNote("");
        ScreenFixture::TearDown();
    }
    void setMinutes(int minutes) {
        // Writes Tt, the exam minutes, into the second regid row, which holds the settings.
        openScore()->Exec("update regid set Tt=? where rowid=(select rowid from regid order by rowid limit 1 offset 1)",
                          {store::Value(std::int64_t{minutes})});
    }
    // A copy of both files dated 2026-01-01 09:30, one day before the fake clock.
    void backUp() {
        // Only the year, day, hour and minute are set; the month stays 0 from
        // value-initialisation. The backup file name used further down comes from this time.
        std::tm t{};
        t.tm_year = 126;
        t.tm_mday = 1;
        t.tm_hour = 9;
        t.tm_min = 30;
        ASSERT_TRUE(store::backup::MakeDailyBackup(dir.path() / "data", t).ok());
    }
    // The kept damaged file's name carries the fixture clock's time stamp.
    fs::path damagedKept() const { return dir.path() / "data" / "score.dat.damaged-20260102-030405"; }
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(StartBoardBackups, ADamagedScoreFileIsRestoredFromTheNewestCopyOnYes) {
    // The backup holds 90 and the live file 60, so 90 after the restore proves the copy was used.
    setMinutes(90);
    backUp();
    setMinutes(60);
    Smash(scoreFile(), Damage::Pages);   // opens, but the settings row cannot be read
    const std::string damaged = FileBytes(scoreFile());

    Mainbd* b = host.show<Mainbd>();
    ASSERT_NE(b, nullptr);
    // With no scripted answer, the question takes the yes path and is followed by an Ok report.
    ASSERT_EQ(prompter.shown.size(), 2u);
    const auto& ask = prompter.shown[0];
    EXPECT_EQ(ask.buttons, store::MsgButtons::YesNo);
    EXPECT_EQ(ask.text.rfind("成绩库文件无法读取：", 0), 0u) << ask.text;
    EXPECT_NE(ask.text.find("备份文件夹中有 2026年1月1日 09:30 的完好备份，要用它恢复吗？"), std::string::npos) << ask.text;
    EXPECT_NE(ask.text.find("选“否”不用这个文件，以标准设置继续。"), std::string::npos) << ask.text;
    const auto& done = prompter.shown[1];
    EXPECT_EQ(done.buttons, store::MsgButtons::Ok);
    EXPECT_NE(done.text.find("已用 2026年1月1日 09:30 的备份恢复了 score.dat。"), std::string::npos) << done.text;
    EXPECT_NE(done.text.find("score.dat.damaged-20260102-030405"), std::string::npos) << done.text;

    // The board goes on with the restored file; the damaged one is kept whole.
    EXPECT_EQ(store::state().ExamMinutes, 90);
    // The damaged file is kept byte for byte under its new name.
    EXPECT_EQ(FileBytes(damagedKept()), damaged);
    EXPECT_EQ(store::backup::Check(scoreFile()), store::backup::Health::Good);
    EXPECT_EQ(store::state().ScoreDb, nullptr);
}

TEST_F(StartBoardBackups, OnNoTheBoardGoesOnWithTheStandardSettingsAndTouchesNothing) {
    setMinutes(90);
    backUp();
    Smash(scoreFile(), Damage::Header);
    const std::string damaged = FileBytes(scoreFile());
    // Scripted No: the question is the only prompt, the standard 120 minutes apply, and the
    // damaged file stays unchanged and unrenamed.
    prompter.answers = {store::MsgResult::No};

    ASSERT_NE(host.show<Mainbd>(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);   // the question was the whole report
    EXPECT_EQ(prompter.shown[0].buttons, store::MsgButtons::YesNo);
    EXPECT_EQ(store::state().ExamMinutes, 120);
    EXPECT_EQ(FileBytes(scoreFile()), damaged);
    EXPECT_FALSE(fs::exists(damagedKept()));
}

TEST_F(StartBoardBackups, WithoutAGoodCopyTheFailureIsToldAsBefore) {
    backUp();
    // Damaging the only backup leaves no good copy, so no restore is offered.
    Smash(dir.path() / "data" / "backup" / "score-20260101-093000.dat", Damage::Pages);
    Smash(scoreFile(), Damage::Header);

    ASSERT_NE(host.show<Mainbd>(), nullptr);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].buttons, store::MsgButtons::Ok);
    EXPECT_NE(prompter.shown[0].text.find("程序将使用标准设置继续。"), std::string::npos);
    EXPECT_FALSE(fs::exists(damagedKept()));
}

TEST_F(StartBoardBackups, AFailedStartUpBackupIsAQuietLineOnTheBoard) {
    Build({testing_support::MakeBank("tk1", {testing_support::Q(1, 1, 1)})});
    // A regular file where the backup folder belongs makes the start-up backup fail.
    std::ofstream(dir.path() / "data" / "backup") << "a file where the backup folder belongs";
    shell::MakeDailyBackupNow();
    ASSERT_NE(shell::BackupNote(), "");

    Mainbd* b = host.show<Mainbd>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(prompter.shown.empty());   // no message to dismiss
    auto* note = b->findChild<QLabel*>(QStringLiteral("BackupNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), shell::BackupNote());
    // The note starts with a fixed line naming both files.
    EXPECT_EQ(note->text().toStdString().rfind("今天未能备份 test.dat、score.dat：", 0), 0u)
        << note->text().toStdString();
    // A screenshot of the board is saved only when KJLX_SHOTS is set.
    if (const QString shots = qEnvironmentVariable("KJLX_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        b->grab().save(shots + QStringLiteral("/mainbd_backup_note.png"));
    }
    host.closeAllSilently();
    testing_support::Flush();

    // The next start makes the copies: the line is gone.
    fs::remove(dir.path() / "data" / "backup");
    shell::MakeDailyBackupNow();
    EXPECT_EQ(shell::BackupNote(), "");
    b = host.show<Mainbd>();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->findChild<QLabel*>(QStringLiteral("BackupNote"))->isVisible());
    EXPECT_EQ(store::backup::ListBackups(scoreFile()).size(), 1u);
}

}  // namespace
