// The exam year: the banks declare it ("考试年度：2027"), tiku stores the
// largest in test.dat's info table, and the store reads it back for the title
// lines, falling back to 2016 whenever there is no good year to read.
#include <functional>

#include <gtest/gtest.h>

#include "store/Db.h"
#include "store/ExamYear.h"
#include "store/Schema.h"
#include "tests/support/core/Fixture.h"
#include "tests/tiku/TikuRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tiku_test::Quoted;
using tiku_test::ReadFile;
using tiku_test::RunTiku;
using tiku_test::WriteFile;

// Builds a minimal bank with one judgment question. number gives both the 序号 and the table name
// t<number>, and an empty year leaves out the 考试年度 line.
std::string Bank(int number, const std::string& year) {
    return "题库名称：题库" + std::to_string(number) + "\n科目：jj\n序号：" + std::to_string(number) + "\n数据表：t" +
           std::to_string(number) + "\n组织：章节\n" + (year.empty() ? "" : "考试年度：" + year + "\n") +
           "# 一\n[判断] 题\n答案：对\n";
}

struct Declared {
    const char* name;
    std::vector<std::string> years;   // one bank file each; "" declares none
    const char* shown;
};

// With no year declared, the reader falls back to 2016. With several years, the largest wins
// whatever the file order, as 2027 over 2026.
const Declared kDeclared[] = {
    {"None", {"", ""}, "2016"},
    {"One", {"", "2027"}, "2027"},
    {"TheLargest", {"2027", "2026"}, "2027"},
};

class BuildYear : public ::testing::TestWithParam<Declared> {};

TEST_P(BuildYear, StoresTheLargestDeclaredYear) {
    TempDir dir;
    int n = 0;
    // Bank files are named 01.txt, 02.txt and so on, in order, directly in the banks folder.
    for (const auto& y : GetParam().years) {
        ++n;
        WriteFile(dir.path() / "banks" / ("0" + std::to_string(n) + ".txt"), Bank(n, y));
    }
    auto r = RunTiku("build --banks " + Quoted((dir.path() / "banks").string()) + " --out " +
                         Quoted((dir.path() / "data").string()),
                     dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path file = dir.path() / "data" / "test.dat";
    // ReadExamYear is checked both on the path and on an open Db, and the two must agree.
    EXPECT_EQ(store::ReadExamYear(file), GetParam().shown);
    auto db = store::Db::Open(file);
    EXPECT_EQ(store::ReadExamYear(*db), GetParam().shown);
    // The info table holds a row only when some bank declared a year; the 2016 fallback is never
    // written.
    EXPECT_EQ(db->Scalar("select count(*) from info").toInt(), std::string(GetParam().shown) == "2016" ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildYear, ::testing::ValuesIn(kDeclared),
                         [](const auto& info) { return std::string(info.param.name); });

// What a test.dat may hold, and the year the title lines then show.
struct Stored {
    const char* name;
    // make puts the file into one state or leaves it absent; it never reads the year.
    std::function<void(const fs::path&)> make;
    const char* shown;
};

void Database(const fs::path& p, const std::function<void(store::Db&)>& fill) {
    // A catalogue table makes the file a real database before fill adds or leaves out the info
    // table.
    auto db = store::Db::Open(p, /*create*/ true);
    store::CreateCatalogueTable(*db, "jj");
    fill(*db);
}

auto WithValue(store::Value v) {
    // v is captured by value because the returned lambda outlives this call. The inner lambda runs
    // at once inside Database, so capturing by reference is enough there.
    return [v](const fs::path& p) {
        Database(p, [&](store::Db& db) {
            store::CreateInfoTable(db);
            db.Exec("insert into info (key, value) values ('exam_year', ?)", {v});
        });
    };
}

// Only a four-digit year without a leading zero is read. Two digits, five digits, 0999, letters
// and null all fall back to 2016, as do a missing file, an empty file and one that is not a
// database.
const Stored kStored[] = {
    {"Missing", [](const fs::path&) {}, "2016"},
    {"NotADatabase", [](const fs::path& p) { WriteFile(p, "这不是数据库文件，只是一些文字。"); }, "2016"},
    {"EmptyFile", [](const fs::path& p) { WriteFile(p, ""); }, "2016"},
    {"WithoutTheTable", [](const fs::path& p) { Database(p, [](store::Db&) {}); }, "2016"},
    {"WithoutTheRow",
     [](const fs::path& p) { Database(p, [](store::Db& db) { store::SetInfo(db, "other", "x"); }); }, "2016"},
    {"Null", WithValue(store::Value()), "2016"},
    {"Letters", WithValue(store::Value("abcd")), "2016"},
    {"TwoDigits", WithValue(store::Value("27")), "2016"},
    {"FiveDigits", WithValue(store::Value("20270")), "2016"},
    {"LeadingZero", WithValue(store::Value("0999")), "2016"},
    {"AYear", WithValue(store::Value("2031")), "2031"},
};

class ReadYear : public ::testing::TestWithParam<Stored> {};

TEST_P(ReadYear, FallsBackTo2016) {
    TempDir dir;
    const fs::path file = dir.path() / "test.dat";
    GetParam().make(file);
    // The file's existence and bytes are recorded first, so the read can be shown to change
    // nothing.
    const bool exists = fs::exists(file);
    const std::string before = exists ? ReadFile(file) : std::string();
    EXPECT_EQ(store::ReadExamYear(file), GetParam().shown);
    // Only looked at: the file is as it was (or still missing).
    EXPECT_EQ(fs::exists(file), exists);
    if (exists) EXPECT_EQ(ReadFile(file), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadYear, ::testing::ValuesIn(kStored),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExamYear, AFileWithoutTheInfoTableStillWorks) {
    TempDir dir;
    const fs::path banks = dir.path() / "banks", data = dir.path() / "data";
    WriteFile(banks / "01.txt", Bank(1, ""));
    ASSERT_EQ(RunTiku("build --banks " + Quoted(banks.string()) + " --out " + Quoted(data.string()), dir.path())
                  .exitCode, 0);
    // Drops the table from a freshly built file; the handle from Open is used only for this one
    // statement.
    store::Db::Open(data / "test.dat")->Exec("drop table info");   // as tiku built it before the table

    auto r = RunTiku("export --data " + Quoted(data.string()) + " --out " + Quoted((dir.path() / "out").string()),
                     dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With no info table, export still succeeds and writes no 考试年度 line; the file name joins the
    // 序号 and the 题库名称.
    EXPECT_EQ(ReadFile(dir.path() / "out" / "jj" / "01-题库1.txt").find("考试年度"), std::string::npos);

    // Adding a bank that declares a year creates the table; a smaller year
    // added later keeps the larger one.
    WriteFile(dir.path() / "new" / "02.txt", Bank(2, "2027"));
    WriteFile(dir.path() / "new" / "03.txt", Bank(3, "2025"));
    // add runs once per file, in order: 2027 creates the table, then 2025 leaves 2027 in place.
    for (const char* file : {"02.txt", "03.txt"}) {
        r = RunTiku("add --data " + Quoted(data.string()) + " " + Quoted((dir.path() / "new" / file).string()),
                    dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(store::ReadExamYear(data / "test.dat"), "2027") << file;
    }
}

}  // namespace
