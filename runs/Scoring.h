#pragma once
// Scoring a run, adding its answers to the question statistics, and the score
// history row.
#include <string>

namespace MyFnMdl {

// Whole percent of right positions 1..QuestionCount, rounded down.
int PercentCorrect();
// right / total * 100 rounded down, worked out in whole numbers so that no
// rounding of a binary fraction loses a point (29 of 100 is 29); 0 when
// total <= 0. Also the practice screens' first-correct rate.
int WholePercent(int right, int total);
// Exam points by type groups (TypeCounts), TypePoints and JudgeDeduction;
// the judgment part never goes below zero.
float WeightedScore();
// selnum + 1 for every answered position (rightnum + 1 when right), AnsweredCount
// + 1 each; all rows in one transaction: all counters or none. Throws
// store::StoreError when the rows cannot be written (nothing is changed then).
void UpdateStatistics();
// Appends the score row (values bound as parameters). On failure the learner
// is told why in a message box; the result is false. AnsweredCount is 0
// afterwards in any case.
bool InsertScoreRow();

// "h:mm:ss" of a number of seconds.
std::string FormatTimeUsed(long long seconds);

}  // namespace MyFnMdl
