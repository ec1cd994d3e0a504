// The spreadsheet form of a bank on small inline files: what it reads, and
// every problem named by its row and column as the spreadsheet shows them.
#include <map>

#include <gtest/gtest.h>

#include "store/TextCodec.h"
#include "tools/tiku/BankCsv.h"

namespace {

using tiku::BankText;
using tiku::Diagnostic;

const std::string kHtml = "<!DOCTYPE html><html><body><p>材料</p></body></html>";
// The same signature bytes plus filler as the text tests use; the test compares them back byte for
// byte.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";

// The map is a function-local static, so the lambda uses it without capturing. A path must match
// exactly, and a miss returns false with the message that MissingPicture expects.
tiku::PictureReader Pictures() {
    static const std::map<std::string, std::string> files = {{"pictures/case.html", kHtml}, {"pictures/q.png", kPng}};
    return [](const std::string& path, store::Bytes& out, std::string& why) {
        auto it = files.find(path);
        if (it == files.end()) {
            why = "找不到图片文件 " + path;
            return false;
        }
        out.assign(it->second.begin(), it->second.end());
        return true;
    };
}

std::string Joined(const std::vector<Diagnostic>& errors) {
    std::string s;
    for (const auto& e : errors) s += e.Text() + "\n";
    return s;
}

// Rows 1-5 the header, row 6 the columns A..M.
const std::string kHead = "题库名称,表格题库\n科目,jj\n序号,1\n数据表,jjbg\n组织,章节\n";
// The column numbers in kBad follow this order: 答案 is I (9), 图片 L (12), 案例 M (13); a 14th cell has
// no name.
const std::string kColumns = "章节,题型,题干,A,B,C,D,E,答案,解析,考点,图片,案例\n";

TEST(BankCsv, ReadsHeaderColumnsAndQuestions) {
    const std::string csv =
        "\xEF\xBB\xBF题库名称：表格题库\r\n"          // 1: the one-cell form
        "简称：,表格\r\n"                            // 2: a colon after the key
        "科目,jj,,\r\n"                              // 3: empty cells beyond B
        "序号,2\r\n"                                 // 4
        "\r\n"                                       // 5: a blank row
        "// 注释行,随便写\r\n"                        // 6
        "数据表,jjbg\r\n组织,章节\r\n考试年度,2027\r\n"  // 7-9
        "章节,题型,题干,答案,A,B,C,D,E,解析,考点,图片,案例\r\n"  // 10: columns in another order
        "总论,单选,\"两行\r\n题干\",E,甲,乙,丙,丁,戊,\"解析, 带逗号\",考点,pictures/q.png,\r\n"  // 11
        ",判断,判断题干,错,,,,,,,,,\r\n"               // 12: the chapter above
        "支付结算,判断,自带选项,A,是,否,,,,,,,\r\n"     // 13
        "支付结算,不定,小题一,AB,1,2,3,4,,,,pictures/case.html,一\r\n"   // 14
        "支付结算,不定,小题二,C,1,2,3,4,,,,,一\r\n";                      // 15
    std::vector<Diagnostic> errors;
    BankText b = tiku::ParseBankCsv(csv, "t.csv", Pictures(), errors);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    const auto& s = b.spec;
    EXPECT_EQ(s.tkmc, "表格题库");
    EXPECT_EQ(s.tkjm, "表格");
    EXPECT_EQ(s.id, 2);
    EXPECT_EQ(b.examYear, 2027);
    EXPECT_EQ(s.chapters, (std::vector<std::string>{"总论", "支付结算"}));
    // Rows count as the spreadsheet shows them, with blank and comment rows included, so the
    // questions sit on rows 11 to 15. The line break quoted inside row 11 does not start a new
    // row.
    EXPECT_EQ(b.questionLines, (std::vector<int>{11, 12, 13, 14, 15}));
    // Rows 14 and 15 share case 一: one case of two sub-questions, and row 15 inherits row 14's
    // picture.
    EXPECT_EQ(b.caseCount, 1);
    EXPECT_EQ(b.caseSize, 2);
    ASSERT_EQ(s.questions.size(), 5u);
    const auto& q = s.questions[0];
    EXPECT_EQ(q.tm, "两行\n题干");
    EXPECT_EQ(q.e, std::optional<std::string>("戊"));
    // Answer letters become their 1-based positions: E is 5.
    EXPECT_EQ(q.da, "5");
    EXPECT_EQ(q.jx, "解析, 带逗号");
    ASSERT_TRUE(q.pic.has_value());
    EXPECT_EQ(std::string(q.pic->begin(), q.pic->end()), kPng);
    // Row 12 leaves the chapter blank and so stays in 总论, chapter 1; its judgement options are
    // filled with 正确 and 错误.
    EXPECT_EQ(s.questions[1].zh, 1);
    EXPECT_EQ(s.questions[1].a + s.questions[1].b, "正确错误");
    EXPECT_EQ(s.questions[2].a + s.questions[2].b, "是否");
    // Row 13 brings its own options 是 and 否, and its answer A becomes 1.
    EXPECT_EQ(s.questions[2].da, "1");
    for (int i : {3, 4}) {
        EXPECT_EQ(s.questions[i].tx, 5);
        ASSERT_TRUE(s.questions[i].pic.has_value());
        EXPECT_EQ(std::string(s.questions[i].pic->begin(), s.questions[i].pic->end()), kHtml);
    }
}

TEST(BankCsv, ReadsGbkAsWellAsUtf8) {
    const std::string utf8 = kHead + kColumns + "总论,单选,“题干”与（　）€,甲,乙,丙,丁,,A,解析,,,\n";
    std::string gbk;
    // ASSERT_NE makes sure the converted bytes really differ, so the second parse exercises the
    // GBK path; both parses share one error list.
    ASSERT_TRUE(codec::ToCodePage(utf8, gbk));
    ASSERT_NE(gbk, utf8);
    std::vector<Diagnostic> errors;
    BankText a = tiku::ParseBankCsv(utf8, "u.csv", Pictures(), errors);
    BankText b = tiku::ParseBankCsv(gbk, "g.csv", Pictures(), errors);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    ASSERT_EQ(b.spec.questions.size(), 1u);
    EXPECT_EQ(b.spec.questions[0].tm, a.spec.questions[0].tm);
    EXPECT_EQ(b.spec.tkmc, "表格题库");
}

// row and column are 1-based; 0 means the message names no row or column, and Text then leaves
// that part out.
struct BadCsv {
    const char* name;
    std::string text;
    int row, column;
    const char* message;
};

const std::string kBody = kHead + kColumns;   // questions from row 7
// A valid judgement row in chapter 一 with its answer in column I, used to pad cases.
const std::string kJudge = "一,判断,题,,,,,,对,,,,\n";

// In ChapterAgain, rows 7, 8 and 9 hold chapters 一, 二 and 一 again, so row 9 column A is blamed.
// UnbalancedQuote and the column-row problems name a row only, and the encoding failure names
// neither row nor column.
const BadCsv kBad[] = {
    {"UnknownType", kBody + "一,填空,题,1,2,3,4,,A,,,,\n", 7, 2, "未知的题型“填空”"},
    {"BadAnswer", kBody + "一,单选,题,1,2,3,4,,F,,,,\n", 7, 9, "答案只能由选项字母"},
    {"EmptyOption", kBody + "一,单选,题,1,2,,4,,A,,,,\n", 7, 6, "选项 C 没有内容"},
    {"EmptyStem", kBody + "一,判断,,,,,,,对,,,,\n", 7, 3, "题干为空"},
    {"JudgmentWithC", kBody + "一,判断,题,对,错,不知,,,对,,,,\n", 7, 6, "判断题只有 A、B 两个选项"},
    {"ChapterAgain", kBody + kJudge + "二,判断,题,,,,,,对,,,,\n" + kJudge, 9, 1, "章节“一”已在第 7 行开始"},
    {"NoChapterFirst", kBody + ",判断,题,,,,,,对,,,,\n", 7, 1, "第一道试题须写明章节"},
    {"CaseWithoutPicture", kBody + "一,不定,题,1,2,3,4,,A,,,,1\n", 7, 13, "案例缺少图片"},
    {"CasePictureDiffers",
     kBody + "一,不定,题,1,2,3,4,,A,,,pictures/case.html,1\n一,不定,题,1,2,3,4,,A,,,pictures/q.png,1\n", 8, 12,
     "同一案例的小题带同一张图片"},
    {"CaseAgain",
     kBody + "一,不定,题,1,2,3,4,,A,,,pictures/case.html,1\n" + kJudge + "一,不定,题,1,2,3,4,,A,,,pictures/case.html,1\n",
     9, 13, "案例“1”已在第 7 行出现"},
    {"MissingPicture", kBody + "一,判断,题,,,,,,对,,,pictures/none.png,\n", 7, 12, "找不到图片文件 pictures/none.png"},
    {"CellWithoutColumn", kBody + "一,判断,题,,,,,,对,,,,,多余\n", 7, 14, "这一列没有列名"},
    {"UnbalancedQuote", kBody + kJudge + "一,单选,\"题,1,2,3,4,,A,,,,\n", 8, 0, "引号不配对"},
    {"UnknownColumn", kHead + "章节,题型,题干,答案,作者\n" + kJudge, 6, 5, "未知的列名“作者”"},
    {"RepeatedColumn", kHead + "章节,题型,题干,答案,题型\n" + kJudge, 6, 5, "列名“题型”重复（B 列已有）"},
    {"MissingColumn", kHead + "章节,题型,题干\n" + kJudge, 6, 0, "列名行缺少“答案”列"},
    {"NoColumnRow", kHead, 5, 0, "缺少列名行"},
    {"NoQuestions", kBody, 6, 0, "列名行之后没有试题"},
    {"ExtraHeaderCell", "题库名称,x\n科目,jj,多余\n", 2, 3, "题库开头的行只写项名"},
    {"BadSubject", "题库名称,x\n科目,税法\n", 2, 2, "科目应为 jj"},
    {"NeitherUtf8NorGbk", "题库名称,\x81\x20\n", 0, 0, "既不是 UTF-8 也不是 GBK"},
};

class BadCsvInput : public ::testing::TestWithParam<BadCsv> {};

TEST_P(BadCsvInput, NamesTheRowAndColumn) {
    const auto& c = GetParam();
    std::vector<Diagnostic> errors;
    tiku::ParseBankCsv(c.text, "t.csv", Pictures(), errors);
    // The parser may report several problems, so the case's message is searched for among them,
    // and the last match wins.
    const Diagnostic* found = nullptr;
    for (const auto& e : errors)
        if (e.message.find(c.message) != std::string::npos) found = &e;
    ASSERT_NE(found, nullptr) << Joined(errors);
    EXPECT_EQ(found->file, "t.csv");
    EXPECT_EQ(found->line, c.row);
    EXPECT_EQ(found->column, c.column);
    // The expected prefix is t.csv:7:B: for an unknown type, or a bare t.csv: when row and column
    // are 0.
    std::string where = "t.csv";
    if (c.row > 0) where += ":" + std::to_string(c.row);
    if (c.column > 0) where += ":" + tiku::ColumnName(c.column);
    EXPECT_EQ(found->Text().rfind(where + ": ", 0), 0u) << found->Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadCsvInput, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BankCsv, ColumnNamesAsTheSpreadsheetShowsThem) {
    // Bijective base 26 with no zero digit: 26 is Z, 27 is AA, and 52 = 1×26 + 26 gives AZ, so 53
    // rolls over to BA.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {13, "M"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}};
    for (auto [n, name] : cases) EXPECT_EQ(tiku::ColumnName(n), name) << n;
}

}  // namespace
