#pragma once
// Practice run start: marks the chosen rows of the bank's question table in
// havesel and opens RunRecords over them in run order. No screen is shown
// here: the caller opens the practice screen the result names.
#include "store/SharedState.h"

namespace runs {

struct RunStart {
    bool ok = false;        // false: no row was found (the caller shows "题目数量不能为零！")
    bool caseMode = false;  // play on the case-material screen
};

}  // namespace runs

namespace OPTklx {

// Caller has set BankTable, ChapterFilter, HistoryFilter, TypeCounts, RunKind,
// RunTitle, RunSize, ExamScoring = false, and BankDb open. Sets CaseMode,
// FirstRightCount = 0, RunRecords (keyset) on its first row, QuestionCount,
// AnswerKey, AnswerSheet. The marks and the run's rows are taken in one
// transaction: afterwards havesel is 1 on exactly the run's rows. Throws
// store::StoreError on a database fault (the marks are then as before).
runs::RunStart StartPracticeRun();

// "update <BankTable> set havesel=1 where tx=<t> " + ChapterFilter + HistoryFilter.
void MarkFilteredQuestions(int t);

// Reopens the run on the rows still marked (static cursor, tx,id order),
// re-sizes the arrays to them and puts QuestionCount back to the first pass's
// size. RunRecords stands on its first row. ok = false when no row is left.
runs::RunStart RedoWrongQuestions();

}  // namespace OPTklx
