// Where the program keeps its data: the portable data/ beside the program or
// the learner's own folder, filled from the installed data; the help pages of
// an installed program; one running copy per data folder.
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "store/SharedState.h"
#include "tests/support/core/Fixture.h"
#include "ui/DataFolder.h"
#include "ui/MakerLinks.h"
#include "ui/ShwPic.h"
#include "ui/SingleInstance.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Converts a path to a QString by way of its std::string form.
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// cleanPath drops "." and ".." parts and doubled separators, so expected URLs match however the
// path was spelled. FullyEncoded percent-encodes the result.
std::string FileUrl(const fs::path& p) {
    return QUrl::fromLocalFile(QDir::cleanPath(Q(p))).toString(QUrl::FullyEncoded).toStdString();
}

// ---- Which folder ----------------------------------------------------------

struct PlaceCase {
    const char* what;
    // Runs on the program folder before the check, setting up what sits there under the name data.
    void (*prepare)(const fs::path& programDir);
    bool portable;
    bool needsPermissions = false;   // root may write anywhere
};

// Only the first case, a real writable directory, is portable. A regular file named data and a
// read-only data directory both send the data to the user folder.
const PlaceCase kPlaces[] = {
    {"a writable data folder beside the program", [](const fs::path& d) { fs::create_directories(d / "data"); }, true},
    {"no data folder (an installed program)", [](const fs::path&) {}, false},
    {"a file named data", [](const fs::path& d) { Write(d / "data", "x"); }, false},
    {"a read-only data folder",
     [](const fs::path& d) {
         fs::create_directories(d / "data");
         // Owner read and execute without write. Root ignores these bits, hence needsPermissions.
         fs::permissions(d / "data", fs::perms::owner_read | fs::perms::owner_exec);
     },
     false, true},
};

class Place : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Place, PortableOnlyWithAWritableDataFolder) {
    const PlaceCase& c = GetParam();
    if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    TempDir dir;
    const fs::path program = dir.path() / "bin", user = dir.path() / "home" / "kjlx";
    fs::create_directories(program);
    c.prepare(program);
    EXPECT_EQ(ui::datafolder::IsPortable(program), c.portable) << c.what;
    // Choose returns program/data when portable. Otherwise it returns the user path unchanged.
    EXPECT_EQ(ui::datafolder::Choose(program, user), c.portable ? program / "data" : user) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Folders, Place, ::testing::ValuesIn(kPlaces));

// ---- Filling the learner's folder -------------------------------------------

class Fill : public ::testing::Test {
protected:
    // The share folder holds three data files, an empty .built marker and an empty subfolder. The
    // tests check which of these reach the learner's folder.
    void SetUp() override {
        Write(share / "test.dat", "bank");
        Write(share / "score.dat", "scores");
        Write(share / "mc1.wav", "wrong");
        Write(share / ".built", "");
        fs::create_directories(share / "sub");
        // Installed files are read-only for the learner.
        for (const char* f : {"test.dat", "score.dat", "mc1.wav"})
            fs::permissions(share / f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    TempDir dir;
    fs::path share = dir.path() / "share" / "kjlx" / "data";
    // Not created here, so Fill itself must create it.
    fs::path user = dir.path() / "home" / ".local" / "share" / "kjlx";
};

TEST_F(Fill, FirstStartCreatesTheFolderWithWritableCopies) {
    // An empty QString means success. Any text is an error message.
    EXPECT_EQ(ui::datafolder::Fill(user, share), QString());
    for (const auto& [name, text] : {std::pair{"test.dat", "bank"}, {"score.dat", "scores"}, {"mc1.wav", "wrong"}}) {
        ASSERT_TRUE(fs::is_regular_file(user / name)) << name;
        EXPECT_EQ(Read(user / name), text) << name;
        // The copies are owner-writable even though the sources are read-only, so the share's
        // permissions are not carried over.
        EXPECT_NE(fs::status(user / name).permissions() & fs::perms::owner_write, fs::perms::none) << name;
    }
    // Neither the build's marker nor folders nor half-copied files.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(user)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // The sorted listing is exactly the three data files: the .built marker and the sub folder are
    // not copied.
    EXPECT_EQ(names, (std::vector<std::string>{"mc1.wav", "score.dat", "test.dat"}));
}

TEST_F(Fill, LaterStartsKeepTheLearnersFilesAndAddMissingOnes) {
    // Files already present must survive Fill untouched.
    Write(user / "score.dat", "my history");
    Write(user / "test.dat", "my statistics");
    EXPECT_EQ(ui::datafolder::Fill(user, share), QString());
    EXPECT_EQ(Read(user / "score.dat"), "my history");
    EXPECT_EQ(Read(user / "test.dat"), "my statistics");
    EXPECT_EQ(Read(user / "mc1.wav"), "wrong");
    // A deleted file comes back fresh; the others stay.
    fs::remove(user / "score.dat");
    EXPECT_EQ(ui::datafolder::Fill(user, share), QString());
    EXPECT_EQ(Read(user / "score.dat"), "scores");
    EXPECT_EQ(Read(user / "test.dat"), "my statistics");
}

TEST_F(Fill, MissingInstalledDataIsAnErrorOnlyForAnEmptyFolder) {
    const fs::path nowhere = dir.path() / "nowhere";
    // An empty learner's folder with no installed data gives an error text, yet the folder is
    // still created.
    EXPECT_FALSE(ui::datafolder::Fill(user, nowhere).isEmpty());
    EXPECT_TRUE(fs::is_directory(user));
    Write(user / "test.dat", "mine");
    // Once the folder holds a file, missing installed data is no longer an error.
    EXPECT_EQ(ui::datafolder::Fill(user, nowhere), QString());
}

// ---- Help pages and links of an installed program ----------------------------

class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program);
        // Derived from the program folder. The next test pins prefix/bin to prefix/share/kjlx.
        share = ui::datafolder::ShareDir(program);
        Write(share / "help" / "updates.html", "<p>updates</p>");
        auto& s = store::state();
        s.ProgramDir = program;
        s.DataDir = user;
    }
    // Clears ProgramDir and DataDir so they do not leak into later tests.
    void TearDown() override { store::ResetState(); }
    TempDir dir;
    fs::path program = dir.path() / "prefix" / "bin";
    fs::path user = dir.path() / "home" / "kjlx";
    fs::path share;
};

TEST_F(Installed, HelpPagesComeFromTheShareFolderAndLinksFromTheLearnersFolder) {
    EXPECT_EQ(share, dir.path() / "prefix" / "share" / "kjlx");
    EXPECT_EQ(ui::datafolder::HelpBase(program), share);
    // An absolute contact URL is kept as written, and the relative shop entry resolves against the
    // share folder. The update and blog entries, not in the file, fall back to help pages under
    // the share; about.html does not even exist.
    Write(user / "links.ini", "[links]\ncontact=https://example.org/contact\nshop=help/shop.html\n");
    const ui::MakerLinks l = ui::LoadMakerLinks();
    EXPECT_EQ(l.update, FileUrl(share / "help" / "updates.html"));
    EXPECT_EQ(l.contact, "https://example.org/contact");
    EXPECT_EQ(l.blog, FileUrl(share / "help" / "about.html"));
    EXPECT_EQ(l.shop, FileUrl(share / "help" / "shop.html"));
    // The picture scratch file goes to the learner's folder, not to bin/.
    EXPECT_EQ(ShwPic::PictureFile(), user / "msado24.tlb");
}

TEST_F(Installed, TheLearnersFolderIsFilledFromTheInstalledDataElseFromTheProgramsOwn) {
    // Without share/data, the program's own data folder is the source. Once share/data exists, it
    // wins.
    EXPECT_EQ(ui::datafolder::SourceData(program), program / "data");
    fs::create_directories(share / "data");
    EXPECT_EQ(ui::datafolder::SourceData(program), share / "data");
}

TEST_F(Installed, HelpBesideTheProgramWins) {
    Write(program / "help" / "updates.html", "<p>portable</p>");
    EXPECT_EQ(ui::datafolder::HelpBase(program), program);
    // With DataDir empty, the picture file below lands beside the program.
    store::state().DataDir.clear();
    EXPECT_EQ(ui::LoadMakerLinks().update, FileUrl(program / "help" / "updates.html"));
    EXPECT_EQ(ShwPic::PictureFile(), program / "msado24.tlb");
}

// ---- One copy per data folder ------------------------------------------------

TEST(SingleInstance, ServerNameFollowsTheFolderNotItsSpelling) {
    TempDir dir;
    fs::create_directories(dir.path() / "a");
    fs::create_directories(dir.path() / "b");
    const QString a = ui::SingleInstance::ServerName(Q(dir.path() / "a"));
    // A ".." detour and a trailing slash both name the same folder and give the same server name.
    EXPECT_EQ(a, ui::SingleInstance::ServerName(Q(dir.path() / "b" / ".." / "a")));
    EXPECT_EQ(a, ui::SingleInstance::ServerName(Q(dir.path() / "a") + QLatin1Char('/')));
    EXPECT_NE(a, ui::SingleInstance::ServerName(Q(dir.path() / "b")));
    // The name stays under 40 characters whatever the path length.
    EXPECT_LT(a.size(), 40);
}

TEST(SingleInstance, TheFolderIsHeldUntilTheHolderEnds) {
    TempDir dir;
    const QString data = Q(dir.path() / "data");
    {
        ui::SingleInstance first(data);
        EXPECT_EQ(first.claim(), ui::SingleInstance::Claim::First);
        EXPECT_TRUE(QFile::exists(ui::SingleInstance::LockFileName(data)));
        // A second claimant in this very process gets no answer (the holder's
        // event loop is not running): it is refused all the same.
        ui::SingleInstance second(data);
        // Refused as Running even though the holder cannot answer.
        EXPECT_EQ(second.claim(), ui::SingleInstance::Claim::Running);
    }
    // Once both objects leave scope the lock file is gone, so a later claimant starts fresh.
    EXPECT_FALSE(QFile::exists(ui::SingleInstance::LockFileName(data)));
    ui::SingleInstance third(data);
    EXPECT_EQ(third.claim(), ui::SingleInstance::Claim::First);
}

struct StaleCase {
    const char* what;
    std::string (*contents)(qint64 deadPid);
};

const StaleCase kStale[] = {
    {"a process that has ended",
     [](qint64 pid) {
         // Three lines: the pid, kjlx and this machine's host name.
         return std::to_string(pid) + "\nkjlx\n" + QSysInfo::machineHostName().toStdString() + "\n";
     }},
    {"an empty file", [](qint64) { return std::string(); }},
    {"a file cut short", [](qint64) { return std::string("12"); }},
};

class StaleLock : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleLock, IsTakenOver) {
    // Forks a child that exits at once and reaps it, so the lock can name a pid whose process has
    // ended.
    const pid_t child = ::fork();
    // _exit skips atexit handlers and test teardown in the child's copy of the process.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    TempDir dir;
    const QString data = Q(dir.path() / "data");
    // The stale lock is in place before the claim, which must still come out First.
    Write(ui::SingleInstance::LockFileName(data).toStdString(), GetParam().contents(child));
    ui::SingleInstance instance(data);
    EXPECT_EQ(instance.claim(), ui::SingleInstance::Claim::First) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Locks, StaleLock, ::testing::ValuesIn(kStale));

}  // namespace
