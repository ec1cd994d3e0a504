// tiku as a learner's build meets it: the files it writes, what it keeps, what
// it refuses.
#include <cstdlib>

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
using tiku_test::RunResult;
using tiku_test::RunTiku;
using tiku_test::Rows;
using tiku_test::WriteFile;

// A small bank folder: one chapter bank with every type and a case of two
// sub-questions whose material is an HTML file, and one paper bank.
class TinyBanks : public ::testing::Test {
protected:
    // Each test gets its own TempDir, so banks and data sit under a fresh folder. The picture goes
    // under banks/pictures because the chapter bank names it as pictures/case.html, a path
    // relative to the banks folder and not to the bank file.
    void SetUp() override {
        banks = dir.path() / "banks";
        data = dir.path() / "data";
        WriteFile(banks / "pictures" / "case.html", html);
        // The chapter bank holds six questions in file order: single, multiple and judgment in
        // chapter one, then a two-question case and an indefinite question in chapter two. The
        // colour #102030 and answer letters such as EBD are traced into stored values by
        // BuildsTheQuestionFile.
        WriteFile(banks / "jj" / "01.txt",
                  "题库名称：章节练习\n简称：法规章节\n科目：jj\n序号：1\n颜色：#102030\n"
                  "分类键：jjzj\n数据表：jjzj\n组织：章节\n"
                  "# 第一章 总论\n"
                  "[单选] 单选题干\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：C\n解析：单选解析\n考点：考点一\n"
                  "[多选] 多选题干\nA. 甲\nB. 乙\nC. 丙\nD. 丁\nE. 戊\n答案：EBD\n"
                  "# 第二章 支付结算\n"
                  "[判断] 判断题干\n答案：错\n"
                  "[案例] 图片：pictures/case.html\n"
                  "[不定] 小题一\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：AB\n"
                  "[不定] 小题二\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：D\n"
                  "[案例结束]\n"
                  "[不定] 不定题干\nA. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：BC\n");
        // A paper bank with one judgment question under one paper heading; it has no 简称, 颜色 or 分类键
        // lines.
        WriteFile(banks / "sw" / "02.txt",
                  "题库名称：模拟试卷\n科目：sw\n序号：2\n数据表：swmn\n组织：试卷\n"
                  "# 模拟试卷一\n[判断] 一\n答案：对\n");
    }

    // extra is pasted straight after the out path, so it must begin with a space, as in "
    // --force"; tiku runs with the temp folder as its working directory.
    RunResult Build(const std::string& extra = "") {
        return RunTiku("build --banks " + Quoted(banks.string()) + " --out " + Quoted(data.string()) +
                           extra,
                       dir.path());
    }

    TempDir dir;
    fs::path banks, data;
    // Kept as a member so the stored pic blob can be compared with the exact bytes written.
    const std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
        "<body><h3>案例材料</h3><table><tr><td>甲</td></tr></table></body></html>";
};

TEST_F(TinyBanks, BuildsTheQuestionFile) {
    auto r = Build();
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    auto db = store::Db::Open(data / "test.dat");

    // One catalogue table per subject (zhang plus the subject), the shared chapter list zhang, and
    // one question table per bank named by its 数据表 line.
    for (const char* t : {"zhangjj", "zhangsw", "zhang", "jjzj", "swmn"}) EXPECT_TRUE(db->HasTable(t)) << t;
    EXPECT_EQ(db->Columns("zhangjj"),
              (std::vector<std::string>{"id", "tkmc", "mccolor", "kskm", "tkjm", "tkname", "tkfs"}));
    EXPECT_EQ(db->Columns("zhang"), (std::vector<std::string>{"id", "tbn", "zjh"}));
    EXPECT_EQ(db->Columns("jjzj"),
              (std::vector<std::string>{"id", "tm", "a", "b", "c", "d", "e", "zh", "tx", "da", "jx",
                                        "selnum", "rightnum", "havesel", "bz", "th", "zsd", "pic"}));

    auto catalogue = Rows(*db, "select id, tkmc, mccolor, kskm, tkjm, tkname, tkfs from zhangjj");
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0][1].toText(), "章节练习");
    // The colour is stored with its bytes reversed: #102030 has red 0x10, green 0x20 and blue
    // 0x30, which becomes 0x302010 with red in the low byte.
    EXPECT_EQ(catalogue[0][2].toInt(), 0x302010);
    EXPECT_EQ(catalogue[0][3].toText(), "jjzj");
    EXPECT_EQ(catalogue[0][4].toText(), "法规章节");
    // Both kskm and tkname read jjzj, which is the value of both 分类键 and 数据表 in this bank.
    EXPECT_EQ(catalogue[0][5].toText(), "jjzj");
    // tkfs is false for a bank organised by chapters and true for the paper bank below.
    EXPECT_FALSE(catalogue[0][6].toBool());
    auto papers = Rows(*db, "select tkfs from zhangsw");
    ASSERT_EQ(papers.size(), 1u);
    EXPECT_TRUE(papers[0][0].toBool());

    // Chapters are listed per question table through tbn, in file order by id, and the heading
    // text after "# " is kept whole.
    auto chapters = Rows(*db, "select zjh from zhang where tbn = 'jjzj' order by id");
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[1][0].toText(), "第二章 支付结算");

    // The statistics columns hold reals, not integers; typeof gives "real" for each and the two
    // results are joined.
    EXPECT_EQ(db->Scalar("select typeof(selnum) || typeof(rightnum) from jjzj limit 1").toText(),
              "realreal");
    // Every new question starts with selnum 1, rightnum 1 and havesel 0, so all six rows match.
    EXPECT_EQ(db->Scalar("select count(*) from jjzj where selnum = 1 and rightnum = 1 and havesel = 0")
                  .toInt(), 6);

    const std::string alphabet = MyFnMdl::BuildTextAlphabet();
    auto rows = Rows(*db, "select id, tm, zh, tx, da, jx, e, zsd, pic, a, b from jjzj order by id");
    ASSERT_EQ(rows.size(), 6u);
    struct Expect { int tx, zh; const char* da; const char* stem; };
    // Answers become option numbers: C is 3, EBD is sorted into 245 with A as 1, and the judgment
    // 错 is 2. tx runs 1 single, 2 multiple, 3 judgment, 4 indefinite, 5 case sub-question, and zh
    // counts chapters from 1.
    const Expect want[] = {{1, 1, "3", "单选题干"}, {2, 1, "245", "多选题干"}, {3, 2, "2", "判断题干"},
                           {5, 2, "12", "小题一"},   {5, 2, "4", "小题二"},     {4, 2, "23", "不定题干"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Ids run from 1 to 6 in the order the questions appear in the file.
        EXPECT_EQ(rows[i][0].toInt(), static_cast<int>(i) + 1);
        EXPECT_NE(rows[i][1].toText(), want[i].stem);   // stored scrambled ...
        EXPECT_EQ(MyFnMdl::UnscrambleText(rows[i][1].toText(), alphabet), want[i].stem);  // ... and back
        EXPECT_EQ(rows[i][2].toInt(), want[i].zh);
        EXPECT_EQ(rows[i][3].toInt(), want[i].tx);
        EXPECT_EQ(rows[i][4].toText(), want[i].da);
    }
    // The explanation jx is scrambled like the stem, while the knowledge point zsd is stored as
    // plain text.
    EXPECT_EQ(MyFnMdl::UnscrambleText(rows[0][5].toText(), alphabet), "单选解析");
    EXPECT_EQ(rows[0][7].toText(), "考点一");
    // A question without an E option stores null in e rather than an empty text.
    EXPECT_TRUE(rows[0][6].isNull());
    EXPECT_EQ(rows[1][6].toText(), "戊");
    // A judgment question gets 正确 and 错误 as its A and B option texts.
    EXPECT_EQ(rows[2][9].toText(), "正确");
    EXPECT_EQ(rows[2][10].toText(), "错误");

    // The case: consecutive ids, each carrying the material file byte for byte.
    auto caseIds = Rows(*db, "select id from jjzj where tx = 5 order by id");
    ASSERT_EQ(caseIds.size(), 2u);
    EXPECT_EQ(caseIds[1][0].toInt(), caseIds[0][0].toInt() + 1);
    // Rows 3 and 4 (ids 4 and 5) are the case's two sub-questions, and the material is repeated on
    // each of them.
    for (int i : {3, 4}) {
        ASSERT_TRUE(rows[i][8].isBlob());
        EXPECT_EQ(std::string(rows[i][8].blob().begin(), rows[i][8].blob().end()), html);
    }
    // The questions outside the case (single, multiple, judgment and the closing indefinite one)
    // have no picture.
    for (int i : {0, 1, 2, 5}) EXPECT_TRUE(rows[i][8].isNull());

    auto paper = Rows(*db, "select th from swmn");
    ASSERT_EQ(paper.size(), 1u);
    // th numbers the paper a question belongs to, 1 for the first paper heading.
    EXPECT_EQ(paper[0][0].toInt(), 1);
    // integrity_check answers with the single text ok when the file is sound.
    EXPECT_EQ(db->Scalar("pragma integrity_check").toText(), "ok");
}

TEST_F(TinyBanks, WritesAFreshScoreFile) {
    ASSERT_EQ(Build().exitCode, 0);
    auto db = store::Db::Open(data / "score.dat");
    // A fresh score file has exactly two regid rows and no score rows, and the score columns carry
    // Chinese names.
    EXPECT_EQ(db->Scalar("select count(*) from regid").toInt(), 2);
    EXPECT_EQ(db->Scalar("select count(*) from score").toInt(), 0);
    EXPECT_EQ(db->Columns("score"),
              (std::vector<std::string>{"练习方式", "交卷时间", "考试科目", "章节号", "成绩", "订正", "题量",
                                        "已答", "用时"}));
    // The settings are the second row: 120 minutes and the "默认2白底" colours.
    auto settings = Rows(*db, "select Tt, MNdaixt, TBcolor, FMcolor from regid order by rowid limit 1 offset 1");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0][0].toInt(), 120);
    EXPECT_EQ(settings[0][1].toInt(), 24);
    // Both colours have the same byte in every channel, so the channel order does not affect these
    // two values.
    EXPECT_EQ(settings[0][2].toInt(), 0x00EFEFEF);
    EXPECT_EQ(settings[0][3].toInt(), 0x00FFFFFF);
}

// A learner's progress lives in test.dat (selnum per question) and in score.dat (past results), so
// a rebuild leaves both as they are unless --force is given.
TEST_F(TinyBanks, KeepsALearnersFilesUnlessForced) {
    ASSERT_EQ(Build().exitCode, 0);
    {
        // The handles are opened inside a block so they go out of scope before tiku runs again on
        // the same files.
        auto bank = store::Db::Open(data / "test.dat");
        bank->Exec("update jjzj set selnum = 5, rightnum = 3 where id = 1");
        auto score = store::Db::Open(data / "score.dat");
        score->Exec("insert into score (练习方式, 成绩) values ('章节练习', 80)");
    }

    auto again = Build();
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // tiku reports each file it keeps as 保留已有的 followed by the full path.
    EXPECT_NE(again.out.find("保留已有的 " + (data / "test.dat").string()), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("保留已有的 " + (data / "score.dat").string()), std::string::npos) << again.out;
    {
        auto bank = store::Db::Open(data / "test.dat");
        EXPECT_EQ(bank->Scalar("select selnum from jjzj where id = 1").toInt(), 5);
        auto score = store::Db::Open(data / "score.dat");
        EXPECT_EQ(score->Scalar("select count(*) from score").toInt(), 1);
    }
    // A rebuild that keeps test.dat leaves no test.dat.tmp behind in the data folder.
    EXPECT_FALSE(fs::exists(data / "test.dat.tmp"));

    auto forced = Build(" --force");
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    auto bank = store::Db::Open(data / "test.dat");
    // With --force both files are written anew: selnum returns to its starting value of 1, and the
    // inserted score row is gone.
    EXPECT_EQ(bank->Scalar("select selnum from jjzj where id = 1").toInt(), 1);
    auto score = store::Db::Open(data / "score.dat");
    EXPECT_EQ(score->Scalar("select count(*) from score").toInt(), 0);
}

TEST_F(TinyBanks, WritesOnlyTheMissingFile) {
    ASSERT_EQ(Build().exitCode, 0);
    {
        auto score = store::Db::Open(data / "score.dat");
        score->Exec("insert into score (练习方式) values ('章节练习')");
    }
    fs::remove(data / "test.dat");
    auto r = Build();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(data / "test.dat"));
    auto score = store::Db::Open(data / "score.dat");
    EXPECT_EQ(score->Scalar("select count(*) from score").toInt(), 1);
}

TEST_F(TinyBanks, RefusesABankWithErrors) {
    WriteFile(banks / "jj" / "03.txt",
              "题库名称：坏题库\n科目：jj\n序号：3\n数据表：jjbad\n组织：章节\n"
              "# 第一章\n[单选] 题干\nA. 1\nB. 2\nC. 3\nD. 4\n答案：F\n");
    auto r = Build();
    EXPECT_NE(r.exitCode, 0);
    // Errors are reported as path:line: before the message, and the build stops with neither data
    // file written, score.dat included.
    EXPECT_NE(r.err.find((banks / "jj" / "03.txt").string() + ":12: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("未生成数据文件"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(data / "test.dat"));
    EXPECT_FALSE(fs::exists(data / "score.dat"));

    auto check = RunTiku("check --banks " + Quoted(banks.string()), dir.path());
    EXPECT_NE(check.exitCode, 0);
    // check writes no data and puts the same located error at the very start of stderr; rfind at 0
    // tests for a prefix.
    EXPECT_EQ(check.err.rfind((banks / "jj" / "03.txt").string() + ":12: ", 0), 0u) << check.err;
}

TEST_F(TinyBanks, RefusesWrongUse) {
    // Each case must fail with exit code 2 and the usage text: no arguments, build without --out,
    // an unknown command, and --force given to check.
    for (const char* args : {"", "build --banks x", "frobnicate --banks x", "check --banks x --force"}) {
        auto r = RunTiku(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("用法"), std::string::npos) << args;
    }
}

// 16-bit PCM mono 22050 Hz, with a data chunk that matches the header.
void ExpectWave(const fs::path& p, double seconds) {
    SCOPED_TRACE(p.string());
    std::string w = ReadFile(p);
    // A canonical header is 44 bytes; ASSERT returns from this helper before any offset below is
    // read.
    ASSERT_GE(w.size(), 44u);
    // Reads a little-endian 32-bit field at a byte offset, passing each char through unsigned char
    // so that bytes above 0x7F do not sign-extend.
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(w[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(w[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(w[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(w[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) {   // two bytes only: the last sample ends the file
        return static_cast<std::uint32_t>(static_cast<unsigned char>(w[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(w[at + 1])) << 8;
    };
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), w.size() - 8);
    EXPECT_EQ(w.substr(8, 4), "WAVE");
    EXPECT_EQ(w.substr(12, 4), "fmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);       // PCM
    EXPECT_EQ(u16(22), 1u);       // mono
    EXPECT_EQ(u32(24), 22050u);
    // The byte rate is 22050 samples times 2 bytes, and a block align of 2 is one 16-bit mono
    // sample.
    EXPECT_EQ(u32(28), 44100u);
    EXPECT_EQ(u16(32), 2u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(w.substr(36, 4), "data");
    EXPECT_EQ(u32(40), w.size() - 44);
    // Duration is the data bytes over 2 bytes per sample over 22050 samples per second: 0.25 s is
    // about 5512 samples, or 11025 data bytes.
    EXPECT_NEAR((w.size() - 44) / 2 / 22050.0, seconds, 0.01);

    // Audible in the middle, silent at both ends (no click).
    int peak = 0;
    // i + 1 < size keeps the last read inside the file, and each pair is read as a signed 16-bit
    // value before its magnitude is taken.
    for (size_t i = 44; i + 1 < w.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(u16(i)))));
    // A peak above 8000 out of 32767 means a clearly audible tone, and first and last samples
    // under 200 mean the sound starts and ends near zero.
    EXPECT_GT(peak, 8000);
    auto sample = [&](size_t k) { return static_cast<std::int16_t>(u16(44 + 2 * k)); };
    size_t n = (w.size() - 44) / 2;
    EXPECT_LT(std::abs(sample(0)), 200);
    EXPECT_LT(std::abs(sample(n - 1)), 200);
}

TEST_F(TinyBanks, SynthesisesTheTwoWaveFiles) {
    ASSERT_EQ(Build().exitCode, 0);
    // mc2.wav lasts 0.25 s and mc1.wav 0.35 s, each within 0.01 s.
    ExpectWave(data / "mc2.wav", 0.25);
    ExpectWave(data / "mc1.wav", 0.35);
}

TEST(BundledBanks, PassTheCheck) {
    TempDir dir;
    // BANKS_DIR is supplied at compile time; the bundled banks must pass check with exit code 0
    // and the 题库检查通过 message.
    auto r = RunTiku(std::string("check --banks ") + Quoted(BANKS_DIR), dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("题库检查通过"), std::string::npos) << r.out;
}

}  // namespace
