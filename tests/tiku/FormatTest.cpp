// Both writers keep every text as it is: whatever a stem, an option, an
// explanation or a knowledge point holds, the file written reads back the same.
#include <gtest/gtest.h>

#include "tools/tiku/BankCsv.h"
#include "tools/tiku/BankText.h"

namespace {

using tiku::BankOut;
using tiku::BankText;
using tiku::Diagnostic;

// Texts that are awkward for a line-based file.
const char* const kTexts[] = {
    "一行",
    "两行\n文字",
    "　　全角空格缩进",
    "行尾有空格 ",
    " \t 前后混合空白 \t ",
    "\n以空行开头",
    "以空行结尾\n",
    "中间\n\n\n有空行",
    "\\反斜杠开头",
    "\\",
    "第一行\n\\第二行反斜杠",
    "第一行\n答案：A",
    "第一行\n[单选] 像一道新题",
    "第一行\n【判断】全角括号",
    "第一行\n[案例结束]",
    "第一行\n# 像章节",
    "第一行\n// 像注释",
    "第一行\nA. 像选项",
    "第一行\nE、像选项",
    "第一行\n解析：像解析\n考点：像考点\n图片：像图片",
    "含逗号,和\"引号\"",
};

// Builds a bank whose single-choice question carries the same text in its stem, option A, option
// E, explanation and knowledge point, plus a judgment question whose A option carries it too.
BankOut OneQuestionBank(const std::string& text) {
    BankOut b;
    auto& s = b.spec;
    s.subject = "jj";
    s.id = 3;
    s.tkmc = "题库";
    s.tkjm = "简称";
    s.mccolor = 0x00102030;
    s.kskm = "k";
    s.tkname = "t";
    s.tkfs = false;
    s.chapters = {"第一章"};
    store::QuestionRow q;
    q.id = 1;
    q.tx = 1;
    q.zh = 1;
    q.tm = text;
    q.a = text;
    q.b = "乙";
    q.c = "丙";
    q.d = "丁";
    q.e = text;
    // da 5 names option E, the option that also carries the text.
    q.da = "5";
    q.jx = text;
    q.zsd = text;
    store::QuestionRow j;
    j.id = 2;
    j.tx = 3;
    j.zh = 1;
    j.tm = "判断";
    j.a = text;
    j.b = "错误";
    j.da = "2";
    s.questions = {q, j};
    // examYear is set so that each parser is also checked for giving back the declared year.
    b.examYear = 2027;
    return b;
}

struct Writer {
    const char* name;
    std::string (*format)(const BankOut&);
    // A parser takes the file content, a file name used in diagnostics, a picture reader and a
    // list to collect errors into.
    BankText (*parse)(std::string_view, const std::string&, const tiku::PictureReader&, std::vector<Diagnostic>&);
};

class Writers : public ::testing::TestWithParam<Writer> {};

TEST_P(Writers, KeepEveryText) {
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        const BankOut bank = OneQuestionBank(text);
        const std::string file = GetParam().format(bank);
        std::vector<Diagnostic> errors;
        // nullptr is passed as the picture reader because neither question has a picture.
        BankText back = GetParam().parse(file, "t", nullptr, errors);
        // errors.front() is reached only when the assertion fails, that is, only when the list is
        // not empty.
        ASSERT_TRUE(errors.empty()) << errors.front().Text() << "\n" << file;
        EXPECT_EQ(back.examYear, 2027);
        ASSERT_EQ(back.spec.questions.size(), 2u) << file;
        const auto& q = back.spec.questions[0];
        EXPECT_EQ(q.tm, text) << file;
        EXPECT_EQ(q.a, text) << file;
        EXPECT_EQ(q.e, std::optional<std::string>(text)) << file;
        EXPECT_EQ(q.jx, text) << file;
        EXPECT_EQ(q.zsd, text) << file;
        EXPECT_EQ(q.da, "5");
        EXPECT_EQ(back.spec.questions[1].a, text) << file;
        EXPECT_EQ(back.spec.questions[1].b, "错误");
        EXPECT_EQ(back.spec.mccolor, 0x00102030);
        EXPECT_EQ(back.spec.tkjm, "简称");
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Writers,
                         ::testing::Values(Writer{"Text", tiku::FormatBankText, tiku::ParseBank},
                                           Writer{"Spreadsheet", tiku::FormatBankCsv, tiku::ParseBankCsv}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextForm, LiteralLinesKeepTheirBlanks) {
    const std::string text =
        "题库名称：x\n科目：jj\n序号：1\n数据表：t\n组织：章节\n# 一\n"
        "[单选] \\  两个空格开头\n"
        "\\\n"                       // an empty line of the stem
        "   \\答案：不是答案  \n"    // blanks before the backslash do not count
        "A. 甲\nB. 乙\nC. 丙\nD. 丁\n答案：A\n"
        "解析：\n"                   // nothing after the label: the next line is the first
        "第一行\n";
    std::vector<Diagnostic> errors;
    // A backslash after optional leading blanks marks a literal line. Everything after it is kept,
    // trailing blanks included, and a lone backslash gives an empty line.
    BankText b = tiku::ParseBank(text, "t.txt", nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Text();
    EXPECT_EQ(b.spec.questions[0].tm, "  两个空格开头\n\n答案：不是答案  ");
    EXPECT_EQ(b.spec.questions[0].jx, "第一行");
}

TEST(TextForm, CasesAreConsecutiveSubQuestionsWithOnePicture) {
    std::vector<store::QuestionRow> rows(7);
    const store::Bytes p1{1}, p2{2};
    const int types[] = {5, 5, 5, 4, 5, 5, 5};
    const store::Bytes* pics[] = {&p1, &p1, &p2, &p2, &p2, &p2, &p1};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].tx = types[i];
        rows[i].pic = *pics[i];
        rows[i].zh = i < 6 ? 1 : 2;
    }
    rows[6].pic = p2;   // same picture as the case before it, but in the next chapter
    // Tracing the numbers: rows 0-1 share p1 and form case 1, and row 2 switches to p2 and starts
    // case 2. Row 3 is not a case and gets 0. Rows 4-5 keep p2 yet start case 3 after that break.
    // Row 6 keeps p2 but moves to chapter 2, so it starts case 4.
    EXPECT_EQ(tiku::CaseNumbers(rows), (std::vector<int>{1, 1, 2, 0, 3, 3, 4}));
}

}  // namespace
