#pragma once
// Practice run start: opens RunRecords over the chosen rows of the bank's
// question table in run order and marks them in havesel. No screen is shown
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
// AnswerKey and AnswerSheet sized to the run (AnswerKey entries are filled as
// the questions are shown: runs::CurrentQuestion). Throws store::StoreError on
// a database fault (nothing is changed then).
//
// The run's order is read from the bank's covering index (rowids and sort
// keys only), and RunRecords is opened on those rowids, reading each row when
// it is shown. The marks (havesel = 1 on exactly the run's rows, 0 on every
// other row) are left pending so that the learner does not wait for them: the
// screen writes them with WriteRunMarks once the first question is on
// screen, and RunRecords writes them before its first write and when it is
// closed, whichever comes first. The file ends as if they had been written
// at the start: in one transaction, before any answer of the run.
runs::RunStart StartPracticeRun();

// The marks of the run StartPracticeRun opened are not written yet.
bool RunMarksPending();
// Writes them now (nothing when none are pending). Throws store::StoreError
// when they cannot be written; they then stay pending.
void WriteRunMarks();

// "update <BankTable> set havesel=1 where tx=<t> " + ChapterFilter + HistoryFilter.
void MarkFilteredQuestions(int t);

// Reopens the run on the rows still marked (static cursor, tx,id order),
// re-sizes the arrays to them and puts QuestionCount back to the first pass's
// size. RunRecords stands on its first row. ok = false when no row is left.
runs::RunStart RedoWrongQuestions();

}  // namespace OPTklx
