// The learner reads why a data file failed in Chinese; SQLite's own words stay
// in brackets for a report.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "store/Db.h"
#include "tests/support/core/Fixture.h"

namespace {

namespace fs = std::filesystem;
using store::Db;
using store::StoreError;

// Returns the message of a StoreError, or a marker when nothing is thrown, so that case fails the
// substring check with readable text. Other exceptions pass through to gtest.
std::string Failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const StoreError& e) {
        return e.what();
    }
    return "(no error)";
}

// A file of a thousand rows whose pages past the first few are overwritten.
fs::path DamagedFile(const fs::path& dir) {
    const fs::path file = dir / "damaged.dat";
    {
        auto db = Db::Open(file, true);
        // The delete journal mode keeps every row in the main file once it is closed, so the
        // overwrite below hits real table pages.
        db->Exec("pragma journal_mode=delete");
        db->Exec("create table t (id integer primary key, x text)");
        Db::Transaction tr(*db);
        for (int i = 1; i <= 1000; ++i)
            db->Exec("insert into t (x) values (?)", {store::Value(std::string(300, 'a' + i % 26))});
        tr.Commit();
    }
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Roughly 300 KB of rows spans far more than 23 pages of 4096 bytes. Overwriting pages 3 to 22
    // leaves the header page intact, so Open succeeds and the failure comes only when the pages
    // are read.
    f.seekp(4096 * 3);
    const std::string junk(4096 * 20, '\x5A');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    return file;
}

TEST(StoreErrorText, ChineseReasonWithSqlitesWordsInBrackets) {
    testing_support::TempDir dir;
    {
        // A file of 4096 text bytes has no SQLite header, giving the not-a-database case.
        std::ofstream(dir.path() / "text.dat") << std::string(4096, 'x');
        auto db = Db::Open(dir.path() / "ok.dat", true);
        db->Exec("create table t (id integer primary key, x text not null)");
    }
    const fs::path damaged = DamagedFile(dir.path());
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string chinese, english;
    } cases[] = {
        {"missing file", [&] { Db::Open(dir.path() / "none.dat"); }, "文件不存在或无法访问",
         "unable to open database file"},
        {"not a database", [&] { Db::Open(dir.path() / "text.dat"); }, "文件已损坏或不是数据文件",
         "file is not a database"},
        {"damaged pages",
         [&] {
             // Summing the length of every x forces a read of each damaged page.
             auto db = Db::Open(damaged);
             db->Scalar("select sum(length(x)) from t");
         },
         "文件已损坏", "database disk image is malformed"},
        {"unknown table", [&] { Db::Open(dir.path() / "ok.dat")->Exec("select * from gone"); },
         "数据文件的内容与程序不符或操作有误", "no such table: gone"},
        {"constraint", [&] { Db::Open(dir.path() / "ok.dat")->Exec("insert into t (x) values (null)"); },
         "数据不符合数据表的约束", "NOT NULL constraint failed: t.x"},
    };
    for (const auto& c : cases) {
        const std::string text = Failure(c.fail);
        // Each message must hold the Chinese reason followed by SQLite's own English text inside
        // full-width brackets.
        EXPECT_NE(text.find(c.chinese + "（" + c.english + "）"), std::string::npos) << c.what << ": " << text;
    }
}

}  // namespace
