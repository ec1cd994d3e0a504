#pragma once
// After a practice run start: the run's screen with its first question.
namespace practice {

// Shows Formlxdt when caseMode, else Formlxty, puts RunRecords on its first
// row and displays it. False when the screen could not be shown.
bool OpenRunScreen(bool caseMode);

}  // namespace practice
