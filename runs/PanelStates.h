#pragma once
// The states of the test screen's panel of question numbers: for every
// position of the run, answered or not, marked or not, and (after the
// hand-in, while the answers are shown) right or wrong.
#include <string>
#include <vector>

namespace runs {

// The state a position is shown in: a mark wins over an answer.
enum class PanelState { Unanswered, Answered, Marked };
enum class PanelVerdict { None, Right, Wrong };

struct PanelCell {
    int position = 0;          // 1-based, in the run's order
    PanelState state = PanelState::Unanswered;
    bool answered = false;     // AnswerSheet(position) is not empty (a marked position too)
    bool marked = false;
    PanelVerdict verdict = PanelVerdict::None;
};

// Positions 1..count. sheet, key and marks are indexed by position ([0]
// unused; a short vector counts as empty answers and no marks). A verdict is
// given only after the hand-in and while the answers are shown, and then for
// every position as the answer card judges it (an unanswered one is wrong);
// before the hand-in nothing is judged, whatever showAnswers says.
std::vector<PanelCell> PanelCells(int count, const std::vector<std::string>& sheet,
                                  const std::vector<std::string>& key, const std::vector<bool>& marks,
                                  bool handedIn, bool showAnswers);

// What the panel needs of each row of RunRecords: its type (sections) and its
// mark (bz). [0] unused, [1..RecordCount]. The cursor is back on the row it
// stood on (or BOF/EOF) afterwards. Empty when no run is open; throws
// store::StoreError when a row cannot be reached.
struct RunRowFacts {
    int tx = 0;
    bool marked = false;
};
std::vector<RunRowFacts> ReadRunRows();

// Marks of ReadRunRows' result, as PanelCells takes them.
std::vector<bool> MarksOf(const std::vector<RunRowFacts>& rows);

}  // namespace runs
