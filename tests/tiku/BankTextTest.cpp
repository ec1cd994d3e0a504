// The bank text reader on small inline texts.
#include <map>

#include <gtest/gtest.h>

#include "tools/tiku/BankText.h"

namespace {

using tiku::BankText;
using tiku::Diagnostic;

const std::string kHtml = "<!DOCTYPE html><html><body><p>材料</p></body></html>";
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";

// Pictures served from memory by name.
tiku::PictureReader Pictures(std::map<std::string, std::string> files) {
    // The map is captured by value, so each reader keeps its files after the argument is gone; a
    // miss returns false with the message MissingPicture looks for.
    return [files](const std::string& path, store::Bytes& out, std::string& why) {
        auto it = files.find(path);
        if (it == files.end()) {
            why = "找不到图片文件 " + path;
            return false;
        }
        out.assign(it->second.begin(), it->second.end());
        return true;
    };
}

// The one reader Parse hands to every parse of t.txt.
const auto kPictures = Pictures({{"pictures/case.html", kHtml}, {"pictures/q.png", kPng}});

// Eight header lines; the bodies below count their lines on from here.
const char* kHeader =
    "题库名称：章节练习\n"        // 1
    "简称：经济法章节\n"          // 2
    "科目：jj\n"                  // 3
    "序号：2\n"                   // 4
    "颜色：#8B0010\n"             // 5
    "分类键：jjzj\n"              // 6
    "数据表：jjzj\n"              // 7
    "组织：章节\n";               // 8

BankText Parse(const std::string& text, std::vector<Diagnostic>& errors) {
    return tiku::ParseBank(text, "t.txt", kPictures, errors);
}

std::string Joined(const std::vector<Diagnostic>& errors) {
    std::string s;
    for (const auto& e : errors) s += e.Text() + "\n";
    return s;
}

TEST(BankText, ReadsHeaderChaptersAndEveryQuestionType) {
    const std::string text = std::string(kHeader) +
        "\n"
        "# 第一章 总论\n"                                   // 10
        "[单选] 下列各项中，属于法律关系客体的是（　）。\n"  // 11
        "A. 甲\n"
        "B、乙\n"
        "C．丙\n"
        "D. 丁\n"
        "答案：B\n"
        "解析：第一行\n"
        "第二行\n"
        "考点：法律关系\n"
        "图片：pictures/q.png\n"
        "[多选] 多选题干\n"                                 // 21
        "A. 1\nB. 2\nC. 3\nD. 4\nE. 5\n"
        "答案：E, a、D\n"
        "# 第二章\n"                                        // 28
        "// a comment line\n"
        "[判断] 判断题干\n"                                 // 30
        "答案：错\n"
        "[不定] 不定题干\n"                                 // 32
        "接着的一行\n"
        "A. 1\nB. 2\nC. 3\nD. 4\n"
        "答案：C\n"
        "[案例] 图片：pictures/case.html\n"                 // 39
        "[不定] 小题一\n"                                   // 40
        "A. 1\nB. 2\nC. 3\nD. 4\n"
        "答案：AB\n"
        "[不定] 小题二\n"                                   // 46
        "A. 1\nB. 2\nC. 3\nD. 4\n"
        "答案：D\n"
        "[案例结束]\n";
    std::vector<Diagnostic> errors;
    BankText b = Parse(text, errors);
    // Errors are joined into the failure message, so a failing run shows every diagnostic at once.
    ASSERT_TRUE(errors.empty()) << Joined(errors);

    const auto& s = b.spec;
    EXPECT_EQ(s.tkmc, "章节练习");
    EXPECT_EQ(s.tkjm, "经济法章节");
    EXPECT_EQ(s.subject, "jj");
    EXPECT_EQ(s.id, 2);
    EXPECT_EQ(s.mccolor, 0x0010008B);   // #RRGGBB stored as &H00BBGGRR
    EXPECT_EQ(s.kskm, "jjzj");
    EXPECT_EQ(s.tkname, "jjzj");
    EXPECT_EQ(s.tkfs, false);
    // Chapter names keep everything after the #, including 第一章 总论.
    EXPECT_EQ(s.chapters, (std::vector<std::string>{"第一章 总论", "第二章"}));
    EXPECT_EQ(b.caseSize, 2);
    EXPECT_EQ(b.caseCount, 1);

    ASSERT_EQ(s.questions.size(), 6u);
    EXPECT_EQ(b.questionLines, (std::vector<int>{11, 21, 30, 32, 40, 46}));
    struct Expect { int id, tx, zh; std::string da; };
    // Answers become 1-based option positions: B is 2, and "E, a、D" becomes 145, so lower case and
    // separators are accepted and the letters sorted. The judgement answer 错 is 2.
    const Expect want[] = {{1, 1, 1, "2"}, {2, 2, 1, "145"}, {3, 3, 2, "2"},
                           {4, 4, 2, "3"}, {5, 5, 2, "12"}, {6, 5, 2, "4"}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.questions[i].id, want[i].id);
        EXPECT_EQ(s.questions[i].tx, want[i].tx);
        EXPECT_EQ(s.questions[i].zh, want[i].zh);
        // th stays 0 in a chapter bank; only papers number it.
        EXPECT_EQ(s.questions[i].th, 0);
        EXPECT_EQ(s.questions[i].da, want[i].da);
        // Fresh questions start selnum and rightnum at 1.
        EXPECT_EQ(s.questions[i].selnum, 1);
        EXPECT_EQ(s.questions[i].rightnum, 1);
    }
    const auto& q1 = s.questions[0];
    EXPECT_EQ(q1.tm, "下列各项中，属于法律关系客体的是（　）。");
    // Options marked "A.", "B、" and "C．" are all read, with the marker stripped.
    EXPECT_EQ(q1.a + q1.b + q1.c + q1.d, "甲乙丙丁");
    EXPECT_FALSE(q1.e.has_value());
    // Lines after 解析 without a key of their own continue it, joined by a newline.
    EXPECT_EQ(q1.jx, "第一行\n第二行");
    EXPECT_EQ(q1.zsd, "法律关系");
    ASSERT_TRUE(q1.pic.has_value());
    EXPECT_EQ(std::string(q1.pic->begin(), q1.pic->end()), kPng);

    // The fifth option of the multiple choice lands in e.
    EXPECT_EQ(s.questions[1].e, std::optional<std::string>("5"));
    EXPECT_FALSE(s.questions[1].pic.has_value());
    // A judgement written without options gets 正确 and 错误 filled in.
    EXPECT_EQ(s.questions[2].a, "正确");
    EXPECT_EQ(s.questions[2].b, "错误");
    // An unmarked line after the stem continues the stem.
    EXPECT_EQ(s.questions[3].tm, "不定题干\n接着的一行");
    for (int i : {4, 5}) {
        // Both sub-questions of the case take the picture named on the [案例] line.
        ASSERT_TRUE(s.questions[i].pic.has_value());
        EXPECT_EQ(std::string(s.questions[i].pic->begin(), s.questions[i].pic->end()), kHtml);
    }
}

// th counts the # headings, so the second paper's two questions both get 2; the subject may be
// given by its Chinese name, here mapped from 会计实务 to sw.
TEST(BankText, PapersNumberTheirQuestionsByPaper) {
    const std::string text =
        "题库名称：模拟试卷\n科目：会计实务\n序号：3\n数据表：swmn\n组织：试卷\n"
        "# 模拟试卷一\n[判断] 一\n答案：对\n"
        "# 模拟试卷二\n[判断] 二\n答案：√\n[判断] 三\n答案：B\n";
    std::vector<Diagnostic> errors;
    BankText b = Parse(text, errors);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    EXPECT_EQ(b.spec.subject, "sw");
    EXPECT_EQ(b.spec.tkfs, true);
    EXPECT_EQ(b.spec.tkjm, "模拟试卷");    // short title defaults to the name
    EXPECT_EQ(b.spec.kskm, "swmn");        // key defaults to the table name
    ASSERT_EQ(b.spec.questions.size(), 3u);
    EXPECT_EQ(b.spec.questions[0].th, 1);
    EXPECT_EQ(b.spec.questions[1].th, 2);
    EXPECT_EQ(b.spec.questions[2].th, 2);
    // 对 and √ both answer 1, and B as a judgement answer is 2.
    EXPECT_EQ(b.spec.questions[0].da, "1");
    EXPECT_EQ(b.spec.questions[1].da, "1");
    EXPECT_EQ(b.spec.questions[2].da, "2");
}

// Each bad input is reported at its line with a message that says what is wrong.
struct BadCase {
    const char* name;
    std::string body;     // after the header and "# 第一章" (line 10)
    // The line in the whole text, header included.
    int line;
    const char* message;  // a part of the message
};

// Four options on four lines; a question with these and an answer spans six lines.
const std::string kOpts = "A. 1\nB. 2\nC. 3\nD. 4\n";

const BadCase kBadCases[] = {
    {"LetterOutsideOptions", "[单选] 题\n" + kOpts + "答案：E\n", 16, "答案 E 不在选项之内"},
    {"TwoLettersForSingle", "[单选] 题\n" + kOpts + "答案：AB\n", 16, "单选题的答案只能有一个字母"},
    {"OneLetterForMultiple", "[多选] 题\n" + kOpts + "答案：A\n", 16, "多选题的答案至少有两个字母"},
    {"RepeatedLetter", "[多选] 题\n" + kOpts + "答案：ABA\n", 16, "A 重复"},
    {"NotALetter", "[不定] 题\n" + kOpts + "答案：A和B\n", 16, "答案只能由选项字母"},
    {"JudgmentAnswer", "[判断] 题\n答案：C\n", 12, "判断题的答案应为“对”或“错”"},
    {"JudgmentWithThreeOptions", "[判断] 题\nA. 对\nB. 错\nC. 不知\n答案：对\n", 14, "判断题只有 A、B 两个选项"},
    {"JudgmentWithOneOption", "[判断] 题\nA. 对\n答案：对\n", 11, "判断题的选项应写 A、B 两个"},
    {"MissingAnswer", "[单选] 题\n" + kOpts + "[单选] 下一题\n" + kOpts + "答案：A\n", 11, "缺少“答案"},
    {"ThreeOptions", "[单选] 题\nA. 1\nB. 2\nC. 3\n答案：A\n", 11, "四个选项"},
    {"OptionsOutOfOrder", "[单选] 题\nA. 1\nC. 3\n", 13, "这里应为 B"},
    {"UnknownType", "[填空] 题\n答案：A\n", 11, "未知的题型“填空”"},
    {"EmptyStem", "[单选]\n" + kOpts + "答案：A\n", 11, "题干为空"},
    {"StrayLine", "[单选] 题\n" + kOpts + "答案：A\n多余的一行\n", 17, "无法识别的行"},
    {"CaseWithoutEnd", "[案例] 图片：pictures/case.html\n[不定] 小题\n" + kOpts + "答案：A\n", 11,
     "案例没有以“[案例结束]”结束"},
    {"EndWithoutCase", "[案例结束]\n", 11, "前没有“[案例]”"},
    {"CaseWithoutPicture", "[案例]\n[不定] 小题\n" + kOpts + "答案：A\n[案例结束]\n", 11, "案例缺少图片"},
    {"CaseWithSingleChoice",
     "[案例] 图片：pictures/case.html\n[单选] 小题\n" + kOpts + "答案：A\n[案例结束]\n", 12,
     "案例中只能有 [不定] 小题"},
    {"CaseMaterialAsText", "[案例] 图片：pictures/case.html\n材料文字\n", 12, "案例材料请放在图片文件中"},
    {"MissingPicture", "[单选] 题\n" + kOpts + "答案：A\n图片：pictures/none.png\n", 17,
     "找不到图片文件 pictures/none.png"},
    {"ChapterWithoutQuestions", "# 第二章\n[单选] 题\n" + kOpts + "答案：A\n", 10, "章节“第一章”中没有试题"},
    {"RepeatedChapter", "[判断] 题\n答案：对\n# 第一章\n[判断] 题\n答案：对\n", 13, "章节“第一章”重复"},
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, NamesTheLine) {
    const auto& c = GetParam();
    const std::string text = std::string(kHeader) + "\n# 第一章\n" + c.body;
    std::vector<Diagnostic> errors;
    Parse(text, errors);
    ASSERT_FALSE(errors.empty());
    // Only the first diagnostic is checked, so each case must fail first where it says.
    const auto& e = errors.front();
    EXPECT_EQ(e.file, "t.txt");
    EXPECT_EQ(e.line, c.line) << e.message;
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    // Text starts with file:line: and then the message.
    EXPECT_EQ(e.Text().rfind("t.txt:" + std::to_string(c.line) + ": ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadHeader {
    const char* name;
    std::string text;
    int line;
    const char* message;
};

// Zhang collides with the program's zhang table despite its case, and info with the table that
// holds exam_year.
const BadHeader kBadHeaders[] = {
    {"UnknownKey", "题库名称：x\n作者：某人\n", 2, "未知的题库项“作者”"},
    {"BadSubject", "题库名称：x\n科目：税法\n", 2, "科目应为 jj"},
    {"BadColour", "题库名称：x\n颜色：red\n", 2, "#RRGGBB"},
    {"TableNotIdentifier", "题库名称：x\n数据表：题库一\n", 2, "数据表名应以英文字母开头"},
    {"TableOfTheProgram", "题库名称：x\n数据表：Zhang\n", 2, "已被程序自己的表占用"},
    {"BadNumber", "题库名称：x\n序号：0\n", 2, "序号应为正整数"},
    {"BadOrganisation", "题库名称：x\n组织：其他\n", 2, "组织应为“章节”或“试卷”"},
    {"RepeatedKey", "题库名称：x\n题库名称：y\n", 2, "重复"},
    {"NotAKeyValue", "题库名称：x\n[单选] 题\n", 2, "题库开头只能写“键：值”行"},
    {"YearOfTwoDigits", "题库名称：x\n考试年度：27\n", 2, "考试年度应为四位数的年份"},
    {"YearInChinese", "题库名称：x\n考试年度：二〇二七\n", 2, "考试年度应为四位数的年份"},
    {"TableOfTheYear", "题库名称：x\n数据表：info\n", 2, "已被程序自己的表占用"},
};

class BadHeaderInput : public ::testing::TestWithParam<BadHeader> {};

TEST_P(BadHeaderInput, NamesTheLine) {
    const auto& c = GetParam();
    std::vector<Diagnostic> errors;
    Parse(c.text + "# 第一章\n[判断] 题\n答案：对\n", errors);
    bool found = false;
    for (const auto& e : errors)
        if (e.line == c.line && e.message.find(c.message) != std::string::npos) found = true;
    EXPECT_TRUE(found) << Joined(errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadHeaderInput, ::testing::ValuesIn(kBadHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the name is given, so each of the four required keys is named as missing; 简称, 颜色 and 分类键
// may be left out, as the paper test shows.
TEST(BankText, MissingHeaderKeysAreNamed) {
    std::vector<Diagnostic> errors;
    Parse("题库名称：x\n# 第一章\n[判断] 题\n答案：对\n", errors);
    std::string all = Joined(errors);
    for (const char* key : {"科目", "序号", "数据表", "组织"})
        EXPECT_NE(all.find(std::string("缺少“") + key), std::string::npos) << key << "\n" << all;
}

TEST(BankText, CasesOfOneBankHaveOneSize) {
    // No blank line here, so the chapter is on 9 and the first case opens on 10. Its two
    // sub-questions take 11-16 and 17-22, [案例结束] is 23, and the second case starts on 24.
    std::string text = std::string(kHeader) + "# 第一章\n";   // chapter on line 9
    auto sub = "[不定] 小题\n" + kOpts + "答案：A\n";           // 6 lines
    text += "[案例] 图片：pictures/case.html\n" + sub + sub + "[案例结束]\n";  // 10..23
    text += "[案例] 图片：pictures/case.html\n" + sub + "[案例结束]\n";        // 24..
    std::vector<Diagnostic> errors;
    Parse(text, errors);
    // The mismatch is blamed on the later case, and the message names the first case's line.
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0].line, 24);
    EXPECT_NE(errors[0].message.find("案例有 1 道小题，而第 10 行的案例有 2 道"), std::string::npos)
        << errors[0].message;
}

TEST(BankText, RefusesHtmlThatLoadsAnything) {
    auto reader = Pictures({{"p.html", "<html><body><img src=\"http://x/y.png\"></body></html>"},
                            {"s.html", "<!doctype html><script>alert(1)</script>"},
                            {"t.txt", "just text"}});
    std::vector<Diagnostic> errors;
    // Each question's 图片 line falls on 12, 15 and 18 (chapter 9, stems 10, 13 and 16), and that is
    // where the errors land.
    tiku::ParseBank(std::string(kHeader) + "# 第一章\n"
                        "[判断] 一\n答案：对\n图片：p.html\n"
                        "[判断] 二\n答案：对\n图片：s.html\n"
                        "[判断] 三\n答案：对\n图片：t.txt\n",
                    "t.txt", reader, errors);
    ASSERT_EQ(errors.size(), 3u) << Joined(errors);
    EXPECT_EQ(errors[0].line, 12);
    EXPECT_NE(errors[0].message.find("不能含脚本、链接或外部资源"), std::string::npos);
    EXPECT_EQ(errors[1].line, 15);
    EXPECT_NE(errors[1].message.find("<script"), std::string::npos);
    EXPECT_EQ(errors[2].line, 18);
    EXPECT_NE(errors[2].message.find("不是 PNG、JPEG、GIF、BMP 或 HTML"), std::string::npos);
}

TEST(BankText, InvalidUtf8IsReportedAtItsLine) {
    std::vector<Diagnostic> errors;
    // The two bytes after the tag are not valid UTF-8; the line is 10 because no blank line
    // follows the header.
    Parse(std::string(kHeader) + "# 第一章\n[判断] \xC3\x28 坏字\n答案：对\n", errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].line, 10);
    EXPECT_NE(errors[0].message.find("UTF-8"), std::string::npos);
}

// An HTML page is recognised after a byte-order mark and whitespace, with DOCTYPE in either case.
// A fragment without <html> or a doctype, and empty input, are Unknown.
TEST(BankText, SniffsThePictureKindsThePaneShows) {
    struct Case { std::string bytes; tiku::PictureKind kind; };
    const Case cases[] = {
        {kPng, tiku::PictureKind::Png},
        {"\xFF\xD8\xFF\xE0rest", tiku::PictureKind::Jpeg},
        {"GIF89a....", tiku::PictureKind::Gif},
        {"BM" + std::string(40, '\0'), tiku::PictureKind::Bmp},
        {"\xEF\xBB\xBF\n  <!DOCTYPE HTML><html></html>", tiku::PictureKind::Html},
        {"<html><body></body></html>", tiku::PictureKind::Html},
        {"<p>fragment</p>", tiku::PictureKind::Unknown},
        {"", tiku::PictureKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tiku::SniffPicture(store::Bytes(c.bytes.begin(), c.bytes.end())), c.kind) << c.bytes;
}

// Only the fields CheckBankSet compares are set; headerLine 1 is the line the clash messages cite,
// as in "a.txt 第 1 行".
BankText Named(const std::string& file, const std::string& subject, int id, const std::string& table,
               const std::string& key) {
    BankText b;
    b.file = file;
    b.headerLine = 1;
    b.spec.subject = subject;
    b.spec.id = id;
    b.spec.tkname = table;
    b.spec.kskm = key;
    return b;
}

// b.txt repeats a.txt's number, table and key, giving three errors, all against the later file.
// The table matches despite JJZJ's case, and c.txt's number 1 is fine in another subject.
TEST(BankText, BanksOfAFolderMustNotClash) {
    std::vector<BankText> banks = {
        Named("a.txt", "jj", 1, "jjzj", "k1"),
        Named("b.txt", "jj", 1, "JJZJ", "k1"),   // same number, table (any case) and key
        Named("c.txt", "sw", 1, "swzj", "k3"),   // number 1 again, but another subject
    };
    std::vector<Diagnostic> errors;
    tiku::CheckBankSet(banks, errors);
    ASSERT_EQ(errors.size(), 3u) << Joined(errors);
    for (const auto& e : errors) EXPECT_EQ(e.file, "b.txt");
    std::string all = Joined(errors);
    EXPECT_NE(all.find("数据表“JJZJ”已被 a.txt 第 1 行"), std::string::npos) << all;
    EXPECT_NE(all.find("分类键“k1”"), std::string::npos) << all;
    EXPECT_NE(all.find("序号 1"), std::string::npos) << all;
}

// Thirteen sw banks: the first twelve pass and only the thirteenth is reported.
TEST(BankText, ASubjectHoldsAtMostTwelveBanks) {
    std::vector<BankText> banks;
    for (int i = 1; i <= 13; ++i)
        banks.push_back(Named("b" + std::to_string(i) + ".txt", "sw", i, "t" + std::to_string(i),
                              "k" + std::to_string(i)));
    std::vector<Diagnostic> errors;
    tiku::CheckBankSet(banks, errors);
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0].file, "b13.txt");
    EXPECT_NE(errors[0].message.find("超过 12 个"), std::string::npos);
}

}  // namespace
