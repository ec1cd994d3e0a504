#pragma once
// The rules of the exam settings and the exam notice, without a screen.
#include <array>
#include <string>

#include "store/SharedState.h"

namespace runs {

// The number a box's text starts with ("12abc" → 12, "1.5" → 1.5, "" or
// "abc" → 0, a second "." ends the number).
double LeadingNumber(const std::string& text);
// A single-precision value in its shortest decimal form: 1.5, 36, 100.
std::string ShortNumber(float v);

// The case-question count raised to a whole number of 5-question blocks:
// 0 < v < 5 → 5, 5 < v < 10 → 10, … 20 < v < 25 → 25, v > 25 → 25; 0 and
// the multiples of 5 up to 25 stay.
int CaseCountInSteps(int v);

enum class SettingsProblem { None, Time, Counts };
// Saving is refused for fewer than 3 exam minutes or a gate beyond the exam
// ("考试时间设置不正确，请重新调整！"), and for more than 100 single choice,
// 60 multiple choice, 100 judgment or 40 indefinite questions
// ("题量设置超过题库限制，请重新调整！"). The case count is not limited.
SettingsProblem CheckSettings(double examMinutes, double handInMinutes, const std::array<double, 6>& counts);
const char* ProblemText(SettingsProblem p);

// A count as saved: nearest whole number, halves to even.
store::Count WholeCount(double v);

// The exam notice's lines for the shared state's composition.
struct NoticeLines {
    std::string subject, time;
    std::array<std::string, 6> types;   // [1..5]
    std::array<bool, 6> shown{};        // types 3..5 only when count and available are not 0
    std::string total, deduction;       // deduction "" when JudgeDeduction is 0
};
// Lowers each TypeCounts(t) to AvailableCounts(t) (the run uses the capped
// counts), then builds the lines.
NoticeLines PrepareNotice(store::SharedState& s);

}  // namespace runs
