// tiku add installs bank files into a learner's data folder: the other banks
// keep their statistics and marks, score.dat is not touched, and a file with
// an error (or a clash with the banks already there) changes nothing.
#include <gtest/gtest.h>

#include "store/Db.h"
#include "store/TextCodec.h"
#include "tests/support/core/Fixture.h"
#include "tests/tiku/TikuRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tiku_test::Quoted;
using tiku_test::ReadFile;
using tiku_test::RunTiku;
using tiku_test::Rows;
using tiku_test::Snapshot;
using tiku_test::WriteFile;

// Header lines of a text bank; the organisation defaults to chapters, and paper banks pass 试卷.
std::string Header(const std::string& name, const std::string& subject, int number, const std::string& table,
                   const std::string& organisation = "章节") {
    return "题库名称：" + name + "\n科目：" + subject + "\n序号：" + std::to_string(number) + "\n数据表：" + table +
           "\n组织：" + organisation + "\n";
}

const std::string kChoice = "A. 甲\nB. 乙\nC. 丙\nD. 丁\n";

class Add : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path();
        data = root / "data";
        // Two banks: jjzj with three questions over two chapters, and the paper bank jjmn with one
        // old judgement question; both are built into data/ by the tool itself.
        WriteFile(root / "banks" / "jj" / "01.txt",
                  Header("章节练习", "jj", 1, "jjzj") + "# 第一章\n[单选] 一\n" + kChoice + "答案：A\n[判断] 二\n答案：对\n"
                  "# 第二章\n[单选] 三\n" + kChoice + "答案：B\n");
        WriteFile(root / "banks" / "jj" / "02.txt",
                  Header("模拟试卷", "jj", 2, "jjmn", "试卷") + "# 旧试卷\n[判断] 旧题\n答案：错\n");
        auto r = Tiku("build --banks " + Quoted((root / "banks").string()) + " --out " + Quoted(data.string()));
        // An ASSERT in SetUp ends the test before its body runs, so no test works on a half-built
        // folder.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // A learner at work: answers counted, marks set, a score row.
        auto bank = store::Db::Open(data / "test.dat");
        // Ids 1 and 3 of jjzj get counters and a mark; both connections close when SetUp returns,
        // before any test runs tiku.
        bank->Exec("update jjzj set selnum = 7, rightnum = 4, havesel = 1 where id = 1");
        bank->Exec("update jjzj set bz = 1, selnum = 3 where id = 3");
        bank->Exec("update jjmn set selnum = 9 where id = 1");
        auto score = store::Db::Open(data / "score.dat");
        score->Exec("insert into score (练习方式, 交卷时间, 成绩) values ('章节练习', '2026-05-01 10:00:00', 88)");
    }

    tiku_test::RunResult Tiku(const std::string& args) { return RunTiku(args, root); }
    tiku_test::RunResult AddFiles(const std::vector<std::string>& names) {
        std::string args = "add --data " + Quoted(data.string());
        // Each name is taken relative to root/new, so "jj/02-模拟试卷.txt" becomes
        // root/new/jj/02-模拟试卷.txt.
        for (const auto& n : names) args += " " + Quoted((root / "new" / n).string());
        return Tiku(args);
    }

    TempDir dir;
    fs::path root, data;
};

TEST_F(Add, AddsAndReplacesBanksKeepingTheRest) {
    // The untouched bank's questions with their counters, its chapter rows and its catalogue row;
    // all three must read the same after the add.
    const std::string kept[] = {"select * from jjzj order by id", "select * from zhang where tbn = 'jjzj' order by id",
                                "select * from zhangjj where tkname = 'jjzj'"};
    std::vector<std::vector<std::vector<store::Value>>> before;
    {
        auto db = store::Db::Open(data / "test.dat");
        for (const auto& sql : kept) before.push_back(Rows(*db, sql));
    }
    // score.dat is compared byte for byte, not row by row.
    const std::string scoreBefore = ReadFile(data / "score.dat");

    // A new version of the paper bank (text) and a new bank (spreadsheet,
    // its picture in the folder above the file).
    WriteFile(root / "new" / "jj" / "02-模拟试卷.txt",
              Header("模拟试卷（新版）", "jj", 2, "jjmn", "试卷") + "考试年度：2027\n"
              "# 模拟试卷一\n[判断] 新题一\n答案：对\n[单选] 新题二\n" + kChoice + "答案：C\n"
              "# 模拟试卷二\n[判断] 新题三\n答案：错\n");
    // Ten bytes with an explicit length; the csv names it pictures/p.png relative to the folder
    // above sw/, and the length(pic) check below expects exactly these 10.
    WriteFile(root / "new" / "pictures" / "p.png", std::string("\x89PNG\r\n\x1a\nxx", 10));
    WriteFile(root / "new" / "sw" / "01.csv",
              "\xEF\xBB\xBF题库名称,会计实务章节练习\n科目,sw\n序号,1\n数据表,swzj\n组织,章节\n"
              "章节,题型,题干,A,B,C,D,答案,图片\n会计基础,多选,题干,1,2,3,4,AB,pictures/p.png\n");
    auto r = AddFiles({"jj/02-模拟试卷.txt", "sw/01.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("已替换题库“模拟试卷（新版）”"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("已加入题库“会计实务章节练习”"), std::string::npos) << r.out;

    auto db = store::Db::Open(data / "test.dat");
    for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(Rows(*db, kept[i]), before[i]) << kept[i];
    EXPECT_EQ(ReadFile(data / "score.dat"), scoreBefore);

    // The replaced bank: its new catalogue row, chapters and questions only.
    EXPECT_EQ(db->Scalar("select group_concat(tkname || ':' || tkmc, ' ') from zhangjj").toText(),
              "jjzj:章节练习 jjmn:模拟试卷（新版）");
    EXPECT_EQ(db->Scalar("select group_concat(zjh, ' ') from (select zjh from zhang where tbn = 'jjmn' order by id)")
                  .toText(), "模拟试卷一 模拟试卷二");
    // The new file's three questions in order: rows[1] is the single choice 新题二, rows[2] sits in
    // the second paper (th 2), and counters restart at 1 instead of keeping jjmn's selnum 9.
    auto rows = Rows(*db, "select tm, th, selnum from jjmn order by id");
    ASSERT_EQ(rows.size(), 3u);
    // Stems are stored scrambled, so the test unscrambles them with the same alphabet the writer
    // uses.
    EXPECT_EQ(MyFnMdl::UnscrambleText(rows[1][0].toText(), MyFnMdl::BuildTextAlphabet()), "新题二");
    EXPECT_EQ(rows[2][1].toInt(), 2);
    EXPECT_EQ(rows[0][2].toInt(), 1);   // a fresh bank starts its counters afresh

    EXPECT_EQ(db->Scalar("select tkname from zhangsw").toText(), "swzj");
    EXPECT_EQ(db->Scalar("select length(pic) from swzj").toInt(), 10);
    // The new file's 考试年度 line ends up in the info table.
    EXPECT_EQ(db->Scalar("select value from info where key = 'exam_year'").toText(), "2027");
    EXPECT_EQ(db->Scalar("pragma integrity_check").toText(), "ok");
}

struct Refusal {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;   // under new/: name, content
    const char* message;
};

const std::string kGood = Header("新题库", "sw", 3, "swnew") + "# 一\n[判断] 题\n答案：对\n";

const Refusal kRefusals[] = {
    {"FileWithAnError",
     {{"a.txt", kGood}, {"b.txt", Header("坏题库", "sw", 4, "swbad") + "# 一\n[单选] 题\n" + kChoice + "答案：F\n"}},
     "b.txt:12: 答案只能由选项字母 A–E 组成"},
    {"CsvWithAnError",
     {{"a.txt", kGood}, {"b.csv", "题库名称,坏\n科目,sw\n序号,4\n数据表,swbad\n组织,章节\n章节,题型,题干,答案\n一,填空,题,A\n"}},
     "b.csv:7:B: 未知的题型“填空”"},
    {"NumberTaken", {{"a.txt", Header("另一个", "jj", 1, "jjother") + "# 一\n[判断] 题\n答案：对\n"}},
     "序号 1 已被test.dat 中的题库“章节练习”（数据表 jjzj）使用"},
    {"KeyTaken", {{"a.txt", Header("另一个", "jj", 5, "jjother") + "分类键：jjzj\n# 一\n[判断] 题\n答案：对\n"}},
     "分类键“jjzj”已被test.dat 中的题库“章节练习”"},
    {"SameTableTwice", {{"a.txt", kGood}, {"b.txt", kGood}}, "数据表“swnew”已被"},
    {"NotABankFile", {{"a.txt", kGood}, {"b.doc", kGood}}, "只能加入题库文件"},
};

// Reuses the Add folder and learner state, with one Refusal per instance.
class AddRefusal : public Add, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AddRefusal, ChangesNothing) {
    std::vector<std::string> names;
    for (const auto& [name, content] : GetParam().files) {
        WriteFile(root / "new" / name, content);
        names.push_back(name);
    }
    // A snapshot of the whole data folder, compared again after the failed run.
    const auto before = Snapshot(data);
    auto r = AddFiles(names);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("数据文件夹未改动"), std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(data), before);
}

// Tests are named after Refusal::name, such as Cases/AddRefusal.NumberTaken.
INSTANTIATE_TEST_SUITE_P(Cases, AddRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
