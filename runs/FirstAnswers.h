#pragma once
// Which answer of a practice pass counts as a question's first answer: the
// practice screens show and forward, this decides and counts.
//
// A question's first answer in a pass is the first choice of an option
// (single choice, judgment) or the first confirmation (ticking questions).
// It counts in FirstAnswerCount (and FirstRightCount when right) and in the
// question's counters; later answers in the same pass count nowhere. A
// confirmation with nothing ticked is a wrong first answer, counted once in
// the pass although the answer sheet stays empty.
#include <string>
#include <vector>

namespace runs {

class FirstAnswers {
public:
    // A new pass (the redo of the wrong questions): no empty confirmation yet.
    void StartPass() { emptyCounted_.clear(); }
    // The question at pos has had its first answer in this pass (AnswerSheet
    // not empty, or an empty confirmation counted).
    bool Counted(int pos) const;
    // Records a first answer at pos: FirstAnswerCount + 1, FirstRightCount + 1
    // when right; an empty answer is remembered as counted. The caller writes
    // the question's counters (WriteFirstAnswer).
    void Count(int pos, const std::string& answer, bool right);

private:
    std::vector<bool> emptyCounted_;
};

// The question's counters for a first answer, on the current row of
// RunRecords: selnum + 1, and when right rightnum + 1 and havesel = 0 (a Null
// or damaged counter counts from 1). The row is written at once and
// AnsweredCount + 1. Throws store::StoreError when the row cannot be written;
// the change is then cancelled and nothing is counted.
void WriteFirstAnswer(bool right);

// The first-correct rate shown on the practice screens: whole percent of
// FirstRightCount over FirstAnswerCount, rounded down by MyFnMdl::WholePercent
// (the score's rule: 29 of 100 is 29); 0 before any answer.
int FirstCorrectRate();

}  // namespace runs
