#pragma once
// The pickers' counting, as core functions the picker screens call.
#include <array>
#include <string>
#include <vector>

#include "store/SharedState.h"

namespace Picking {

// The nine answer-history conditions of the pickers (index 0 = none).
const std::string& HistoryFilterFor(int index);

// Five counts: rows of BankTable of type 1..5 passing ChapterFilter and
// HistoryFilter. [0] unused.
std::array<store::Count, 6> CountAvailable();
// CountAvailable() into AvailableCounts.
void RecountAvailable();

struct BankTotals { int all = 0, answered = 0, mastered = 0; };
BankTotals CountBankTotals();

// Questions of chapter (column "zh") or paper (column "th") number r.
int CountChapter(const char* column, int r);

// Labels of the bank's chapters or papers (zhang rows of ExamSubject, id order).
std::vector<std::string> ChapterLabels();

// Marks of the bank: all types, or types 1 to 4 only.
int CountMarked(bool casesToo);
void ClearMarks();
// Deletes marked questions of types 1 to 4; returns the rows deleted. Throws
// store::StoreError on failure (the caller reports it).
int DeleteMarked();

}  // namespace Picking
