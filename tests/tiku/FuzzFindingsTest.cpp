// Inputs the bank fuzz targets (fuzz/, scripts/fuzz) once failed on, kept as
// found (minimised) so that their mends stay. Each input is read as its fuzz
// target reads it and must pass the same checks: read without a problem, a
// bank written back in both forms reads as the same bank.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/BankFuzz.h"

namespace {

using namespace std::string_literals;

struct Finding {
    const char* name;
    bool csv;          // the spreadsheet reader, else the text reader
    std::string input;
    std::string firstStem;   // the first question's stem as read
};

void PrintTo(const Finding& f, std::ostream* os) { *os << f.name; }

const Finding kFindings[] = {
    // A literal line of a file whose lines end in CR CR LF kept one CR at the
    // end of its text, which no writer can give back.
    {"literal line ending in CR CR LF", false,
     "题库名称：字\n"
     "科目：jj\r\n"
     "序号：1\r\n"
     "数据表：l\n"
     "组织：章节\n"
     "#章\n"
     "[单选]\\不\r\r\n"
     " A.甲\n"
     "B.\0\n"
     " C.-\r\n"
     "D.丁\r\n"
     "答案：C"s,
     "不"},
};

class FuzzFinding : public ::testing::TestWithParam<Finding> {};

TEST_P(FuzzFinding, ReadsAndSurvivesTheRoundTrip) {
    const auto& f = GetParam();
    fuzz_bank::Pictures pictures;
    std::vector<tiku::Diagnostic> errors;
    auto bank = f.csv ? tiku::ParseBankCsv(f.input, "finding.csv", pictures.Reader(), errors)
                      : tiku::ParseBank(f.input, "finding.txt", pictures.Reader(), errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    ASSERT_FALSE(bank.spec.questions.empty());
    EXPECT_EQ(bank.spec.questions.front().tm, f.firstStem);
    EXPECT_EQ(fuzz_bank::RoundTripProblem(bank, pictures), "");
}

INSTANTIATE_TEST_SUITE_P(Found, FuzzFinding, ::testing::ValuesIn(kFindings));

}  // namespace
