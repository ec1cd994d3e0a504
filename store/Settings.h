#pragma once
// The settings record (second row of regid in score.dat), the subject defaults
// and the standard values a fresh score.dat holds.
#include <string>
#include <vector>

#include "store/SharedState.h"

namespace store {

struct SettingsLoad {
    // Columns that were Null or out of range: the standard value was used.
    std::vector<std::string> badColumns;
};

// Opens ScoreDb, reads the settings record into the shared state, closes
// ScoreDb. Throws StoreError when the file cannot be opened, or when regid is
// missing or holds fewer than two rows ("成绩库中缺少设置记录"). A Null or
// out-of-range column takes its standard value and is listed in the result.
SettingsLoad LoadSettings(SharedState& s);

// Writes the exam settings of the shared state into the settings record: Tt,
// Tj, MNdaixt..MNalixt, DFdaixt..DFalixt and QF, in one update of the row.
// Opens and closes ScoreDb. Throws StoreError when the file or the record
// cannot be written (nothing is changed then).
void SaveExamSettings(const SharedState& s);

// The eleven screen colours, in the order of their settings columns:
// TBcolor, DDcolor, DCcolor, YXcolor, TMcolor, FMcolor, ColorTz, ColorXz,
// ColorJz, ColorDz, ColorSz.
using ScreenColours = std::array<Colour, 11>;
extern const char* const kColourColumns[11];
ScreenColours ColoursOf(const SharedState& s);
void SetColours(SharedState& s, const ScreenColours& c);
// The two built-in palettes: "默认1黑底" and "默认2白底".
ScreenColours BlackPalette();
ScreenColours WhitePalette();
// Writes the colours into the settings record in one update. Opens and
// closes ScoreDb. Throws StoreError when the record cannot be written
// (nothing is changed then).
void SaveColours(const ScreenColours& c);

// Values a fresh settings record holds (and the fallback of a bad column):
// 120 minutes, 0 before hand-in, counts 24/15/10/0/12, points 1.5/2/1/2/2,
// deduction 0.5, and the "默认2白底" colours.
struct StandardSettings {
    Count Tt = 120, Tj = 0;
    std::array<Count, 6> counts{0, 24, 15, 10, 0, 12};
    std::array<float, 6> points{0, 1.5f, 2, 1, 2, 2};
    float QF = 0.5f;
    Colour TBcolor = 0x00EFEFEF, DDcolor = 0x0000FF00, DCcolor = 0x00FF80FF,
           YXcolor = 0x00FFFFC0, TMcolor = 0x00BCF9FE, FMcolor = 0x00FFFFFF,
           ColorTz = 0x004F4F4F, ColorXz = 0x004F4F4F, ColorJz = 0x00800040,
           ColorDz = 0x00FF0000, ColorSz = 0x004080FF;
};

// The standard settings as the 24 regid column values, in column order.
std::vector<Value> StandardSettingsValues();

// Subject choice: "jj" (经济法基础) or "sw" (会计实务). Puts SubjectCode,
// SubjectName, SubjectMotto, ExamMinutes = 120, TypeCounts 1,2,3,5 and
// TextAlphabet; TypeCounts(4), TypePoints, JudgeDeduction, HandInMinutes keep
// their values.
void ApplySubjectDefaults(SharedState& s, const std::string& subjectCode);

}  // namespace store
