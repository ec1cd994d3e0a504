// Daily copies of the data files: once a day by the given clock, the newest
// seven kept, a damaged source never copied over good copies, a folder that
// cannot be written reported and not thrown; a restore keeps the damaged file.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <thread>

#include "store/Backup.h"
#include "store/Db.h"
#include "tests/support/core/Damage.h"
#include "tests/support/core/Fixture.h"

namespace {

namespace fs = std::filesystem;
namespace bk = store::backup;
using testing_support::MakeBank;
using testing_support::Damage;
using testing_support::FileBytes;
using testing_support::Q;
using testing_support::Smash;

// Fills only the calendar fields, leaving the others at zero: tm_year counts from 1900 and tm_mon
// from 0, so month 12 is stored as 11. The default time of 10:15:00 is why copies made without a
// time end in -101500.
std::tm At(int y, int mo, int d, int h = 10, int mi = 15, int s = 0) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// Keeps the order that ListBackups returns, so comparing with a list also checks that copies come
// newest first.
std::vector<std::string> Names(const std::vector<bk::Copy>& copies) {
    std::vector<std::string> n;
    for (const auto& c : copies) n.push_back(c.path.filename().string());
    return n;
}

// Runs f on a thread without the capabilities that let root write anywhere,
// so a read-only folder is read-only whoever runs the tests.
void WithoutOverride(const std::function<void()>& f) {
    // Linux capabilities are held per thread, so clearing the effective set in a new thread leaves
    // the test's own thread unchanged. Version 3 of the header uses two data words, and both are
    // cleared. If capget fails, f runs with whatever rights the thread has; join keeps the
    // by-reference capture of f valid.
    std::thread t([&] {
        __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct d[2]{};
        if (syscall(SYS_capget, &h, d) == 0) {
            d[0].effective = d[1].effective = 0;
            syscall(SYS_capset, &h, d);
        }
        f();
    });
    t.join();
}

class Backup : public testing_support::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Each test starts from one bank of three questions and one score row titled 第一次.
        Build({MakeBank("jjbank1", {Q(1, 1, 1), Q(2, 2, 1), Q(3, 3, 2)})});
        addScoreRow("第一次");
    }
    fs::path dataDir() const { return dir.path() / "data"; }
    fs::path backupDir() const { return dataDir() / "backup"; }
    void addScoreRow(const std::string& title) {
        // Only the title and the time are set, so the title is enough to tell copies apart.
        openScore()->Exec("insert into score(考试科目, 交卷时间) values(?, '2026-12-01 08:00:00')", {store::Value(title)});
    }
    std::vector<std::string> scoreTitles(const fs::path& file) const {
        std::vector<std::string> t;
        // Opens the file as its own database and returns titles in insertion order, so a restore's
        // content can be checked row by row.
        auto db = store::Db::Open(file);
        auto st = db->Prepare("select 考试科目 from score order by rowid");
        while (st.Step()) t.push_back(st.Column(0).toText());
        return t;
    }
};

TEST_F(Backup, ADailyCopyIsACheckedSelfContainedDatabase) {
    const auto r = bk::MakeDailyBackup(dataDir(), At(2026, 12, 13, 10, 15, 0));
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.Note(), "");
    for (const auto& f : r.files) EXPECT_EQ(f.outcome, bk::Outcome::Made) << f.name << f.reason;
    // Results come in the order test.dat then score.dat, and each copy is named after its source
    // stem with the given clock's day and time.
    EXPECT_EQ(r.files[0].copy, backupDir() / "test-20261213-101500.dat");
    EXPECT_EQ(r.files[1].copy, backupDir() / "score-20261213-101500.dat");

    // Nothing but the two copies: no journal, no unfinished copy.
    std::set<std::string> inFolder;
    // Exactly the two copies may remain: any journal, -wal, -shm or partial file left in the
    // folder fails this.
    for (const auto& e : fs::directory_iterator(backupDir())) inFolder.insert(e.path().filename().string());
    EXPECT_EQ(inFolder, (std::set<std::string>{"test-20261213-101500.dat", "score-20261213-101500.dat"}));

    EXPECT_EQ(bk::Check(r.files[1].copy), bk::Health::Good);
    EXPECT_EQ(scoreTitles(r.files[1].copy), std::vector<std::string>{"第一次"});
    auto bank = store::Db::Open(r.files[0].copy);
    EXPECT_EQ(bank->Scalar("select count(*) from jjbank1").toInt(), 3);
    EXPECT_EQ(bank->Scalar("pragma journal_mode").toText(), "wal");   // set again on every open
}

TEST_F(Backup, AtMostOneCopyADayByTheClockItIsGiven) {
    // Within one calendar day by the given clock, a second call is AlreadyToday however late it
    // is. The first second of the next day makes a copy, so the count runs 1, 1, 1, 2, 3, 3. Both
    // files must agree at every step.
    const struct Step {
        std::tm now;
        bk::Outcome outcome;
        size_t copies;
    } steps[] = {
        {At(2026, 12, 13, 8, 0, 0), bk::Outcome::Made, 1},
        {At(2026, 12, 13, 8, 0, 1), bk::Outcome::AlreadyToday, 1},
        {At(2026, 12, 13, 23, 59, 59), bk::Outcome::AlreadyToday, 1},
        {At(2026, 12, 14, 0, 0, 0), bk::Outcome::Made, 2},
        {At(2027, 1, 1, 12, 0, 0), bk::Outcome::Made, 3},
        {At(2027, 1, 1, 18, 30, 0), bk::Outcome::AlreadyToday, 3},
    };
    for (const auto& s : steps) {
        const auto r = bk::MakeDailyBackup(dataDir(), s.now);
        for (const auto& f : r.files) {
            EXPECT_EQ(f.outcome, s.outcome) << f.name << " at " << bk::DateText(s.now);
        }
        EXPECT_EQ(bk::ListBackups(dataDir() / "test.dat").size(), s.copies) << bk::DateText(s.now);
        EXPECT_EQ(bk::ListBackups(dataDir() / "score.dat").size(), s.copies) << bk::DateText(s.now);
    }
}

TEST_F(Backup, KeepsTheNewestSevenCopiesOfEachFile) {
    // Ten days of copies leave seven of each file. Day 10 down to day 4 remain, listed newest
    // first.
    for (int day = 1; day <= 10; ++day) bk::MakeDailyBackup(dataDir(), At(2026, 12, day, 9, 0, 0));
    const std::vector<std::string> expected = {
        "score-20261210-090000.dat", "score-20261209-090000.dat", "score-20261208-090000.dat",
        "score-20261207-090000.dat", "score-20261206-090000.dat", "score-20261205-090000.dat",
        "score-20261204-090000.dat"};
    EXPECT_EQ(Names(bk::ListBackups(dataDir() / "score.dat")), expected);
    EXPECT_EQ(bk::ListBackups(dataDir() / "test.dat").size(), 7u);

    // A clock set back still keeps the copy it has just made.
    const auto r = bk::MakeDailyBackup(dataDir(), At(2026, 11, 30, 9, 0, 0));
    EXPECT_TRUE(r.ok());
    const auto names = Names(bk::ListBackups(dataDir() / "score.dat"));
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), "score-20261210-090000.dat");
    EXPECT_EQ(names.back(), "score-20261130-090000.dat");
}

class DamagedSource : public Backup, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSource, IsNotCopiedOverGoodCopies) {
    // Seven copies first fill the folder to the keep limit, so a damaged source that pushed out an
    // old copy would change the list.
    for (int day = 1; day <= 7; ++day) bk::MakeDailyBackup(dataDir(), At(2026, 12, day));
    const auto before = Names(bk::ListBackups(dataDir() / "score.dat"));
    Smash(dataDir() / "score.dat", GetParam());
    EXPECT_EQ(bk::Check(dataDir() / "score.dat"), bk::Health::Damaged);

    const auto r = bk::MakeDailyBackup(dataDir(), At(2026, 12, 8));
    EXPECT_EQ(r.files[0].outcome, bk::Outcome::Made);        // test.dat is sound
    EXPECT_EQ(r.files[1].outcome, bk::Outcome::SourceBad);
    EXPECT_FALSE(r.ok());
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(r.Note().rfind("今天未能备份 score.dat：文件", 0), 0u) << r.Note();
    EXPECT_NE(r.Note().find("，原有备份保持不变。练习照常进行，下次启动时再试。"), std::string::npos) << r.Note();
    EXPECT_EQ(Names(bk::ListBackups(dataDir() / "score.dat")), before);
    for (const auto& e : fs::directory_iterator(backupDir()))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Backup, DamagedSource, ::testing::Values(Damage::Header, Damage::Pages));

// label names the test instance, and prepare breaks the folder. undo restores it so the temp
// folder can be removed, and reason is the text each file's failure must contain.
struct Unwritable {
    const char* label;
    std::function<void(const fs::path& dataDir)> prepare;
    std::function<void(const fs::path& dataDir)> undo;
    const char* reason;
};

class UnwritableFolder : public Backup, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableFolder, FailsWithAReasonAndLeavesEverythingAsItWas) {
    const auto& c = GetParam();
    // A copy made the day before gives the first case a good copy that must survive the failed
    // attempt.
    bk::MakeDailyBackup(dataDir(), At(2026, 12, 12));
    const std::string score = FileBytes(dataDir() / "score.dat");
    c.prepare(dataDir());
    bk::DailyResult r;
    // Run without the override capabilities so that root also meets the permission failure.
    WithoutOverride([&] { r = bk::MakeDailyBackup(dataDir(), At(2026, 12, 13)); });
    // Undone before any ASSERT can return early, so a failing case never leaves a read-only folder
    // behind.
    c.undo(dataDir());

    ASSERT_EQ(r.files.size(), 2u);
    for (const auto& f : r.files) {
        EXPECT_EQ(f.outcome, bk::Outcome::Failed) << f.name;
        EXPECT_NE(f.reason.find(c.reason), std::string::npos) << f.reason;
    }
    EXPECT_FALSE(r.ok());
    // One clause for both files that failed alike.
    EXPECT_EQ(r.Note().rfind("今天未能备份 test.dat、score.dat：" + std::string(c.reason), 0), 0u)
        << r.Note();
    EXPECT_EQ(FileBytes(dataDir() / "score.dat"), score);
    // One copy is expected only where the backup folder still exists, as in the first case. Where
    // the folder was removed, or a file stands in its place, is_directory is false and no copy is
    // listed.
    EXPECT_EQ(bk::ListBackups(dataDir() / "score.dat").size(), fs::is_directory(backupDir()) ? 1u : 0u);
}

void SetMode(const fs::path& p, fs::perms m) { fs::permissions(p, m, fs::perm_options::replace); }
// Owner read and execute let the folder be listed and entered but not written.
const auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;

INSTANTIATE_TEST_SUITE_P(
    Backup, UnwritableFolder,
    ::testing::Values(
        Unwritable{"ReadOnlyBackupFolder",
                   [](const fs::path& d) { SetMode(d / "backup", kReadOnly); },
                   [](const fs::path& d) { SetMode(d / "backup", fs::perms::owner_all); },
                   "备份文件夹不能写入"},
        Unwritable{"ReadOnlyDataFolderWithoutBackupFolder",
                   [](const fs::path& d) {
                       fs::remove_all(d / "backup");
                       // With the backup folder gone and the data folder read-only, the backup
                       // folder cannot be created.
                       SetMode(d, kReadOnly);
                   },
                   [](const fs::path& d) { SetMode(d, fs::perms::owner_all); },
                   "备份文件夹不能写入"},
        Unwritable{"AFileWhereTheFolderBelongs",
                   [](const fs::path& d) {
                       fs::remove_all(d / "backup");
                       // A plain file named backup stands where the folder must be created.
                       std::ofstream(d / "backup") << "x";
                   },
                   [](const fs::path& d) { fs::remove(d / "backup"); },
                   "备份文件夹的位置被一个文件占着"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Backup, RestoreKeepsTheDamagedFileBesideAndPutsTheNewestGoodCopyInPlace) {
    bk::MakeDailyBackup(dataDir(), At(2026, 12, 11));
    addScoreRow("第二次");
    // The day-11 copy holds 第一次 and the day-12 copy holds 第一次 and 第二次. 第三次 exists only in the live
    // file and is lost when it is restored.
    bk::MakeDailyBackup(dataDir(), At(2026, 12, 12));
    addScoreRow("第三次");
    Smash(dataDir() / "score.dat", Damage::Header);
    EXPECT_THROW(store::Db::Open(dataDir() / "score.dat"), store::StoreError);
    const std::string damaged = FileBytes(dataDir() / "score.dat");
    // A stray -wal beside the damaged file must move with it, renamed after the kept damaged file.
    std::ofstream(dataDir() / "score.dat-wal") << "a journal of the damaged file";

    const auto r = bk::RestoreNewest(dataDir() / "score.dat", At(2026, 12, 13, 10, 15, 0));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.from.path.filename(), "score-20261212-101500.dat");
    EXPECT_EQ(bk::DateText(r.from.when), "2026年12月12日 10:15");
    // The kept damaged file's suffix comes from the restore's clock, not from the copy's time.
    EXPECT_EQ(r.damagedKept, dataDir() / "score.dat.damaged-20261213-101500");
    EXPECT_EQ(FileBytes(r.damagedKept), damaged);
    EXPECT_EQ(FileBytes(dataDir() / "score.dat.damaged-20261213-101500-wal"), "a journal of the damaged file");
    EXPECT_EQ(bk::Check(dataDir() / "score.dat"), bk::Health::Good);
    EXPECT_EQ(scoreTitles(dataDir() / "score.dat"), (std::vector<std::string>{"第一次", "第二次"}));
    EXPECT_EQ(bk::ListBackups(dataDir() / "score.dat").size(), 2u);   // the copies stay

    // A second restore in the same second keeps the first damaged file too.
    const auto again = bk::RestoreNewest(dataDir() / "score.dat", At(2026, 12, 13, 10, 15, 0));
    ASSERT_TRUE(again.ok) << again.reason;
    // Within the same second the name gains -2, so the first kept file is not overwritten.
    EXPECT_EQ(again.damagedKept, dataDir() / "score.dat.damaged-20261213-101500-2");
    EXPECT_EQ(FileBytes(r.damagedKept), damaged);
}

TEST_F(Backup, RestorePassesOverACopyThatFailsTheCheck) {
    bk::MakeDailyBackup(dataDir(), At(2026, 12, 11));
    addScoreRow("第二次");
    bk::MakeDailyBackup(dataDir(), At(2026, 12, 12));
    // The newest copy is damaged as well, so the restore must fall back to the day-11 copy, which
    // holds only 第一次.
    Smash(backupDir() / "score-20261212-101500.dat", Damage::Pages);
    Smash(dataDir() / "score.dat", Damage::Pages);

    ASSERT_TRUE(bk::NewestGoodCopy(dataDir() / "score.dat"));
    EXPECT_EQ(bk::NewestGoodCopy(dataDir() / "score.dat")->path.filename(), "score-20261211-101500.dat");
    const auto r = bk::RestoreNewest(dataDir() / "score.dat", At(2026, 12, 13));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(scoreTitles(dataDir() / "score.dat"), std::vector<std::string>{"第一次"});
}

TEST_F(Backup, WithoutAGoodCopyNothingMoves) {
    Smash(dataDir() / "score.dat", Damage::Header);
    const std::string damaged = FileBytes(dataDir() / "score.dat");
    const auto r = bk::RestoreNewest(dataDir() / "score.dat", At(2026, 12, 13));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "没有可用的备份");
    EXPECT_EQ(FileBytes(dataDir() / "score.dat"), damaged);
    // The data folder still holds only its two files: no damaged file was set aside and no backup
    // folder was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dataDir()), fs::directory_iterator()), 2);
}

TEST_F(Backup, HealthOfFiles) {
    const fs::path empty = dataDir() / "empty.dat";
    std::ofstream(empty).flush();
    EXPECT_EQ(bk::Check(dataDir() / "test.dat"), bk::Health::Good);
    // An empty file counts as damaged, while a missing one is unreadable rather than damaged,
    // which IsDamaged confirms.
    EXPECT_EQ(bk::Check(empty), bk::Health::Damaged);
    EXPECT_EQ(bk::Check(dataDir() / "missing.dat"), bk::Health::Unreadable);
    EXPECT_FALSE(bk::IsDamaged(dataDir() / "missing.dat"));
    std::string why;
    Smash(dataDir() / "test.dat", Damage::Header);
    // The reason is written only when a string is passed, and it starts with the same text as the
    // damaged-file message.
    EXPECT_EQ(bk::Check(dataDir() / "test.dat", &why), bk::Health::Damaged);
    EXPECT_EQ(why.rfind("文件已损坏或不是数据文件（", 0), 0u) << why;
}

}  // namespace
