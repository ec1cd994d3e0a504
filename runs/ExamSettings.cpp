/*
 * Helpers for the exam settings: reading a number from the start of a text, rounding and clamping
 * counts, checking the time and count limits, and building the notice lines shown before a run.
 */
#include "runs/ExamSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace runs {

double LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string digits;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    // Only digits and one point are read, with no sign: "12.5 min" gives 12.5, while "-3" or "abc"
    // gives 0.
    if (digits.empty() || digits == ".") return 0;
    return std::strtod(digits.c_str(), nullptr);
}

std::string ShortNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

int CaseCountInSteps(int v) {
    if (v > 25) return 25;
    if (v <= 0 || v % 5 == 0) return v;
    // Rounds up to the next multiple of 5: 7 gives 10 and 23 gives 25; zero, negatives and
    // multiples of 5 pass unchanged.
    return (v / 5 + 1) * 5;
}

SettingsProblem CheckSettings(double examMinutes, double handInMinutes, const std::array<double, 6>& counts) {
    if (examMinutes < 3 || handInMinutes > examMinutes) return SettingsProblem::Time;
    // Only types 1 to 4 have limits; entries 0 and 5 are not checked.
    if (counts[1] > 100 || counts[2] > 60 || counts[3] > 100 || counts[4] > 40) return SettingsProblem::Counts;
    return SettingsProblem::None;
}

const char* ProblemText(SettingsProblem p) {
    switch (p) {
    case SettingsProblem::Time: return "考试时间设置不正确，请重新调整！";
    case SettingsProblem::Counts: return "题量设置超过题库限制，请重新调整！";
    default: return "";
    }
}

store::Count WholeCount(double v) {
    const double r = std::nearbyint(v);   // the default rounding: halves to even
    // Clamps to the range -32768 to 32767, so 40000 becomes 32767.
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return static_cast<store::Count>(r);
}

NoticeLines PrepareNotice(store::SharedState& s) {
    NoticeLines n;
    for (int t = 1; t <= 5; ++t)
        if (s.AvailableCounts[t] < s.TypeCounts[t]) s.TypeCounts[t] = s.AvailableCounts[t];
    n.subject = s.RunTitle;
    n.time = "考试时间为 " + std::to_string(s.ExamMinutes) + " 分钟，开考 " + std::to_string(s.HandInMinutes) +
             " 分钟后可以交卷";
    static const char* prefixes[6] = {"", "单项选择共 ", "多项选择共 ", "判断选择共 ", "不定选择共 ", "不定选择共 "};
    int count = 0;
    float points = 0;
    for (int t = 1; t <= 5; ++t) {
        const int c = s.TypeCounts[t];
        const float p = s.TypePoints[t];
        n.types[t] = prefixes[t] + std::to_string(c) + " 题，每题 " + ShortNumber(p) + " 分，共 " +
                     ShortNumber(static_cast<float>(c) * p) + " 分";
        // The single and multiple choice lines always show; types 3 to 5 show only when both the
        // wanted and the available counts are nonzero.
        n.shown[t] = t <= 2 || (c != 0 && s.AvailableCounts[t] != 0);
        count += c;
        points += static_cast<float>(c) * p;
    }
    n.total = "共 " + std::to_string(count) + " 题，合计 " + ShortNumber(points) + " 分";
    if (n.shown[3] && s.JudgeDeduction != 0)
        n.deduction = "判断题做错倒扣 " + ShortNumber(s.JudgeDeduction) + "分，本类试题最低零分";
    return n;
}

}  // namespace runs
