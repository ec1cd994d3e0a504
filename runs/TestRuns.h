#pragma once
// Test and simulated-exam run start. No screen is shown here: after a run
// start that returns ok the caller opens the test screen.
#include "runs/OPTklx.h"
#include "runs/Random.h"
#include "store/OPTkcs.h"

namespace OPTkcs {

// New RunRecords object (closed); "update <BankTable> set havesel=0".
void ResetSelection();
// Every row of the ticked types passing ChapterFilter and HistoryFilter.
runs::RunStart StartChapterTest();
// TypeCounts(t) random rows of each type 1..4, and one block of TypeCounts(5)
// consecutive case rows in id order (the last block when it would run past
// the end). Caller has lowered TypeCounts to the bank's counts.
runs::RunStart StartSimulatedExam(runs::Random& rng);
// RunRecords (static) on "where havesel= 1 order by tx,id", first row;
// QuestionCount, AnswerKey filled, AnswerSheet empty.
runs::RunStart OpenTestRun();

}  // namespace OPTkcs
