/*
 * Keeps a practice pass's first-answer tallies in the shared state. Counted and Count decide and
 * tally per position. WriteFirstAnswer stores the question's counters on RunRecords' current row,
 * and FirstCorrectRate turns the tallies into a percent.
 */
#include "runs/FirstAnswers.h"

#include <algorithm>
#include <cstdint>

#include "runs/Scoring.h"
#include "store/SharedState.h"

namespace runs {

bool FirstAnswers::Counted(int pos) const {
    auto& s = store::state();
    if (pos >= 0 && static_cast<size_t>(pos) < s.AnswerSheet.size() && !s.AnswerSheet[pos].empty()) return true;
    return pos >= 0 && static_cast<size_t>(pos) < emptyCounted_.size() && emptyCounted_[pos];
}

void FirstAnswers::Count(int pos, const std::string& answer, bool right) {
    auto& s = store::state();
    if (right) ++s.FirstRightCount;
    ++s.FirstAnswerCount;
    // Only empty answers need remembering, because a non-empty one already shows in AnswerSheet.
    // The vector grows on demand, so pos 7 resizes it to 8.
    if (answer.empty() && pos >= 0) {
        if (emptyCounted_.size() <= static_cast<size_t>(pos)) emptyCounted_.resize(pos + 1);
        emptyCounted_[pos] = true;
    }
}

void WriteFirstAnswer(bool right) {
    auto& s = store::state();
    auto* rs = s.RunRecords.get();
    if (!rs) return;
    auto next = [rs](const char* column) {
        // A counter read as 0 or less is lifted to 1 before the increment, so it is stored as 2; a
        // stored 5 becomes 6.
        return store::Value(static_cast<double>(std::max<std::int64_t>(rs->Field(column).toInt(), 1) + 1));
    };
    try {
        if (right) rs->SetField("havesel", store::Value(0));
        rs->SetField("selnum", next("selnum"));
        if (right) rs->SetField("rightnum", next("rightnum"));
        rs->Update();
    } catch (...) {
        try {
            rs->CancelUpdate();
        } catch (...) {
        }
        throw;
    }
    ++s.AnsweredCount;
}

int FirstCorrectRate() {
    const auto& s = store::state();
    // The score's rule: whole numbers, so that 29 of 100 is 29.
    return MyFnMdl::WholePercent(s.FirstRightCount, s.FirstAnswerCount);
}

}  // namespace runs
