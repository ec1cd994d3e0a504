#pragma once
// The one process-wide store of named values through which the screens hand
// results to each other. Nothing here is saved as such. Arrays indexed by
// question type or run position are 1-based: element 0 is unused.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/Db.h"
#include "store/RecordSet.h"

namespace store {

using Count = std::int16_t;
using Colour = std::int32_t;   // &H00BBGGRR

struct SharedState {
    // Where data/ lives: the folder of the executable (tests point it elsewhere).
    std::filesystem::path ProgramDir;
    // The data files' folder when it is not ProgramDir / "data": an installed
    // program keeps them in the learner's own folder. Empty: ProgramDir / "data".
    std::filesystem::path DataDir;

    // Program-wide
    std::string ProgramTitle;
    std::string MachineName;
    std::string ExamYear;

    // Subject and bank
    std::string SubjectCode;
    std::string SubjectName;
    std::string SubjectMotto;
    std::string TextAlphabet;
    std::string ExamSubject;
    std::string BankTitle;
    std::string BankTable;

    // Exam settings
    Count ExamMinutes = 0;
    Count HandInMinutes = 0;
    std::array<Count, 6> TypeCounts{};     // [1..5]
    std::array<float, 6> TypePoints{};     // [1..5]
    float JudgeDeduction = 0;

    // Colours
    Colour TBcolor = 0, DDcolor = 0, DCcolor = 0, YXcolor = 0, TMcolor = 0, FMcolor = 0;
    Colour ColorTz = 0, ColorXz = 0, ColorJz = 0, ColorDz = 0, ColorSz = 0;

    // Selection (pickers)
    std::string ChapterFilter;
    std::string HistoryFilter;
    std::array<Count, 6> AvailableCounts{}; // [1..5]

    // The run
    std::unique_ptr<RecordSet> RunRecords;
    Count QuestionCount = 0;
    std::vector<std::string> AnswerKey;     // [1..QuestionCount]; [0] unused
    std::vector<std::string> AnswerSheet;   // [1..QuestionCount]; [0] unused
    Count CurrentPos = 0;
    bool CaseMode = false;
    std::string RunTitle;
    std::string RunKind;
    bool ExamScoring = false;
    bool HandedIn = false;

    // Practice counters
    Count FirstRightCount = 0;
    Count FirstAnswerCount = 0;
    bool AnsweredBefore = false;

    // Score row values
    std::string ChapterLabel;
    float RunScore = 0;
    float CorrectionScore = 0;
    Count RunSize = 0;
    Count AnsweredCount = 0;
    std::string TimeUsed;

    // Connections
    std::unique_ptr<Db> BankDb;
    std::unique_ptr<Db> ScoreDb;

    // Gives AnswerKey and AnswerSheet the range 1..n with every entry empty.
    void SizeRunArrays(int n);
};

// The process-wide instance.
SharedState& state();
// Back to the process-start values (tests).
void ResetState();

}  // namespace store
