#pragma once
// Test and simulated-exam run start. No screen is shown here: after a run
// start that returns ok the caller opens the test screen.
#include "runs/OPTklx.h"
#include "runs/Random.h"
#include "store/OPTkcs.h"

namespace OPTkcs {

// RunRecords released; havesel = 0 on every row of BankTable.
void ResetSelection();
// Every row of the ticked types passing ChapterFilter and HistoryFilter, by
// type then id (marks and rows in one transaction, as the practice start).
runs::RunStart StartChapterTest();
// TypeCounts(t) random rows of each type 1..4, and one block of TypeCounts(5)
// consecutive case rows in id order (the last block when it would run past
// the end). Caller has lowered TypeCounts to the bank's counts; should the
// bank hold fewer rows by now, the run takes what there is and TypeCounts and
// RunSize are lowered to the rows drawn, so the scoring groups stay right.
runs::RunStart StartSimulatedExam(runs::Random& rng);
// RunRecords (static) on "where havesel= 1 order by tx,id", first row;
// QuestionCount, AnswerKey filled, AnswerSheet empty.
runs::RunStart OpenTestRun();

// The mock-paper exam ("全真模式"): RunRecords (static) on every question of
// paper number `paper` ("where th= <paper> order by tx,id "), havesel left as
// it is; QuestionCount and RunSize = its rows, AnswerKey filled, AnswerSheet
// empty. ok = false when the paper holds no question.
runs::RunStart OpenPaperRun(int paper);

}  // namespace OPTkcs

namespace runs {

// First case row (0-based, in id order) of the simulated exam's case block:
// Fix(caseRows / blockSize * u) * blockSize, moved back to caseRows - blockSize
// when the block would reach past the last case row; 0 when the block is not
// smaller than the case rows. u is the uniform draw in [0, 1).
int CaseBlockStart(int caseRows, int blockSize, double u);

}  // namespace runs
