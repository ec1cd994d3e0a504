#pragma once
// What an answering screen shows of the question at the current row of
// RunRecords: read here once, so that the practice screens and the test
// screen show the same thing. Throws store::StoreError when the row cannot be
// read.
#include <array>
#include <cstdint>
#include <string>

namespace runs {

struct ShownQuestion {
    int position = 0;                    // 1-based row position in RunRecords
    int tx = 0;
    std::int64_t id = 0;
    std::int64_t answered = 0;           // selnum - 1 (stored one higher)
    std::int64_t right = 0;              // rightnum - 1
    bool marked = false;                 // bz
    std::string stem;                    // tm unscrambled with TextAlphabet (U+FFFD where unreadable)
    std::array<std::string, 5> options;  // a..e as stored; e "" when Null
};

// Also stores the row's answer code in AnswerKey at its position.
ShownQuestion CurrentQuestion();

// "单项选择", "多项选择", "判断题", "不定选择" (types 4, 5 and any other value).
const char* TypeName(int tx);
// TypeName + " (试题号<id>，已做<n>次，做对<m>次)".
std::string HistoryLine(const ShownQuestion& q);

// The correct-answer line and the explanation of the current row:
// CorrectAnswerText, then jx unscrambled when jx is neither empty nor Null.
std::string ShortExplanation();
// The same followed by the knowledge point zsd; CorrectAnswerText alone when
// the row has no explanation.
std::string FullExplanation();

}  // namespace runs
