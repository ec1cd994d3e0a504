// tiku export writes the banks of a data folder back to files that build the
// same questions again, in the text form and in the spreadsheet form, with
// the shapes the program's editor may leave in a question.
#include <gtest/gtest.h>

#include "store/Db.h"
#include "store/TextCodec.h"
#include "tests/support/core/Fixture.h"
#include "tests/tiku/TikuRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tiku_test::Quoted;
using tiku_test::RunTiku;
using tiku_test::Rows;
using tiku_test::WriteFile;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\x01\x02\xFF binary", 20);
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
const std::string kHtml = "<!DOCTYPE html><html><body><p>案例材料</p></body></html>";

// One text bank of chapters (every type, a case, pictures, a declared year)
// and one spreadsheet bank of papers.
void WriteSources(const fs::path& banks) {
    WriteFile(banks / "pictures" / "q.png", kPng);
    WriteFile(banks / "pictures" / "q.jpg", kJpeg);
    WriteFile(banks / "pictures" / "case.html", kHtml);
    WriteFile(banks / "jj" / "01-章节练习.txt",
              "题库名称：经济法基础章节练习\n简称：法规章节\n科目：jj\n序号：1\n颜色：#8B1A1A\n"
              "分类键：jjzj\n数据表：jjzj\n组织：章节\n考试年度：2027\n"
              "# 总论\n"
              "[单选] 单选题干\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：C\n解析：单选解析\n考点：考点一\n图片：pictures/q.png\n"
              "[多选] 多选题干\nA. 甲\nB. 乙\nC. 丙\nD. 丁\nE. 戊\n答案：EBD\n解析：两行\n的解析\n"
              "[判断] 判断题干\n答案：错\n"
              "# 支付结算\n"
              "[案例] 图片：pictures/case.html\n"
              "[不定] 小题一\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：AB\n"
              "[不定] 小题二\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：D\n"
              "[案例结束]\n"
              "[不定] 不定题干\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：BC\n图片：pictures/q.jpg\n");
    WriteFile(banks / "sw" / "02-模拟试卷.csv",
              "题库名称,会计实务模拟试卷\n科目,sw\n序号,2\n数据表,swmn\n组织,试卷\n"
              "试卷,题型,题干,A,B,C,D,E,答案,解析,考点,图片,案例\n"
              "模拟试卷一,单选,\"含逗号,和\"\"引号\"\"的题干\",1,2,3,4,,A,\"两行\n解析\",考点,,\n"
              "模拟试卷一,判断,判断题干,,,,,,对,,,,\n"
              "模拟试卷二,不定,小题,1,2,3,4,5,ACE,,,pictures/case.html,1\n");
}

// Shapes a question may take in the program's editor: texts over several
// lines (with lines that look like a tag, a label, an option, a chapter, a
// comment, blanks at either end, empty lines, a leading backslash), a
// judgment question with its own option texts, an E taken away, an emptied
// explanation.
void EditLikeTheProgram(const fs::path& bankFile) {
    const std::string alphabet = MyFnMdl::BuildTextAlphabet();
    auto db = store::Db::Open(bankFile);
    const std::string stem =
        "　　首行缩进的题干\n答案：A\n[单选] 不是新题\n【判断】也不是\n# 不是章节\n// 不是注释\n"
        "A. 不是选项\n\n\\反斜杠开头\n行尾有空格 \n解析：也不是解析\n图片：x.png\n考点：不是考点";
    db->Exec("update jjzj set tm = ?, a = ?, jx = '', zsd = ? where id = 1",
             {store::Value(MyFnMdl::ScrambleText(stem, alphabet)), store::Value("甲\n[案例结束]"),
              store::Value(" 前后有空白 ")});
    db->Exec("update jjzj set e = null, da = '24', jx = ? where id = 2",
             {store::Value(MyFnMdl::ScrambleText("\n以空行开头的解析\n\n", alphabet))});
    db->Exec("update jjzj set a = '对', b = '错' where id = 3");
    db->Exec("update jjzj set tm = ? where id = 5", {store::Value(MyFnMdl::ScrambleText("小题二\n图片：y.png", alphabet))});
    db->Exec("update swmn set b = '\\' || b where id = 1");
}

// Everything that makes a bank: the catalogues, the chapter lists, the info
// table and every question column but the statistics and the mark (stems and
// explanations compared as plain text, pictures byte for byte).
void ExpectSameBanks(const fs::path& a, const fs::path& b) {
    auto x = store::Db::Open(a / "test.dat");
    auto y = store::Db::Open(b / "test.dat");
    for (const char* sql : {"select id, tkmc, mccolor, kskm, tkjm, tkname, tkfs from zhangjj order by id",
                            "select id, tkmc, mccolor, kskm, tkjm, tkname, tkfs from zhangsw order by id",
                            "select tbn, zjh from zhang order by tbn, id",
                            "select key, value from info order by key"})
        EXPECT_EQ(Rows(*x, sql), Rows(*y, sql)) << sql;

    const std::string alphabet = MyFnMdl::BuildTextAlphabet();
    for (const char* table : {"jjzj", "swmn"}) {
        const std::string sql = std::string("select id, tm, a, b, c, d, e, zh, tx, da, jx, th, zsd, pic from ") +
                                table + " order by id";
        auto rx = Rows(*x, sql), ry = Rows(*y, sql);
        ASSERT_EQ(rx.size(), ry.size()) << table;
        ASSERT_FALSE(rx.empty()) << table;
        for (size_t i = 0; i < rx.size(); ++i) {
            SCOPED_TRACE(std::string(table) + " row " + std::to_string(i + 1));
            for (size_t k : {1u, 10u}) {   // tm, jx: scrambled with a fresh key each time
                EXPECT_EQ(MyFnMdl::UnscrambleText(rx[i][k].toText(), alphabet),
                          MyFnMdl::UnscrambleText(ry[i][k].toText(), alphabet));
                rx[i][k] = ry[i][k] = store::Value();
            }
            EXPECT_EQ(rx[i], ry[i]);
        }
    }
}

struct Form {
    const char* name;
    const char* flag;
};

class RoundTrip : public ::testing::TestWithParam<Form> {
protected:
    tiku_test::RunResult Tiku(const std::string& args) { return RunTiku(args, dir.path()); }
    TempDir dir;
};

TEST_P(RoundTrip, ExportedBanksBuildTheSameQuestions) {
    const fs::path root = dir.path();
    WriteSources(root / "banks");
    auto r = Tiku("build --banks " + Quoted((root / "banks").string()) + " --out " + Quoted((root / "data1").string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EditLikeTheProgram(root / "data1" / "test.dat");

    r = Tiku("export --data " + Quoted((root / "data1").string()) + " --out " + Quoted((root / "out1").string()) +
             GetParam().flag);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    r = Tiku("build --banks " + Quoted((root / "out1").string()) + " --out " + Quoted((root / "data2").string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectSameBanks(root / "data1", root / "data2");

    // Exported again, the files come out the same, pictures included.
    r = Tiku("export --data " + Quoted((root / "data2").string()) + " --out " + Quoted((root / "out2").string()) +
             GetParam().flag);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(tiku_test::Snapshot(root / "out1"), tiku_test::Snapshot(root / "out2"));
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip, ::testing::Values(Form{"Text", ""}, Form{"Spreadsheet", " --csv"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Export, WritesTheBanksLayout) {
    TempDir dir;
    const fs::path root = dir.path();
    WriteSources(root / "banks");
    ASSERT_EQ(RunTiku("build --banks " + Quoted((root / "banks").string()) + " --out " + Quoted((root / "data").string()),
                      root).exitCode, 0);
    auto r = RunTiku("export --data " + Quoted((root / "data").string()) + " --out " + Quoted((root / "out").string()),
                     root);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto files = tiku_test::Snapshot(root / "out");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    // One file per bank in its subject's folder, one picture per distinct picture.
    EXPECT_EQ(names, (std::vector<std::string>{"jj/01-章节练习.txt", "pictures/jjzj-001.png", "pictures/jjzj-004.html",
                                               "pictures/jjzj-006.jpg", "pictures/swmn-003.html",
                                               "sw/02-模拟试卷.txt"}));
    EXPECT_EQ(files["pictures/jjzj-001.png"], kPng);
    const std::string& text = files["jj/01-章节练习.txt"];
    EXPECT_NE(text.find("考试年度：2027\n"), std::string::npos) << text;
    // The case is one block carrying its picture once.
    EXPECT_NE(text.find("[案例] 图片：pictures/jjzj-004.html\n\n[不定] 小题一\n"), std::string::npos) << text;
    EXPECT_NE(text.find("答案：D\n[案例结束]\n"), std::string::npos) << text;

    // The folder must be new or empty: nothing is written into a used one.
    r = RunTiku("export --data " + Quoted((root / "data").string()) + " --out " + Quoted((root / "out").string()),
                root);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("须是新的或空的"), std::string::npos) << r.err;
}

TEST(Export, SaysWhatWouldNotComeBack) {
    TempDir dir;
    const fs::path root = dir.path();
    WriteSources(root / "banks");
    ASSERT_EQ(RunTiku("build --banks " + Quoted((root / "banks").string()) + " --out " + Quoted((root / "data").string()),
                      root).exitCode, 0);
    {
        auto db = store::Db::Open(root / "data" / "test.dat");
        db->Exec("update jjzj set c = '' where id = 1");        // an option emptied
        db->Exec("update jjzj set zh = 9 where id = 2");        // a chapter the list does not have
    }
    auto r = RunTiku("export --data " + Quoted((root / "data").string()) + " --out " + Quoted((root / "out").string()),
                     root);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("选项 C 没有内容"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("章节号 zh=9 不在题库的 2 个章节之内"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(root / "out" / "jj" / "01-章节练习.txt"));   // written all the same, to be mended
}

}  // namespace
