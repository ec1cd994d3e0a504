/*
 * Builds the test screen's panel cells from vectors indexed by position. ReadRunRows fills such
 * vectors from each RunRecords row's type and bz mark and leaves the cursor where it stood.
 */
#include "runs/PanelStates.h"

#include "store/SharedState.h"
#include "store/TextCodec.h"

namespace runs {

std::vector<PanelCell> PanelCells(int count, const std::vector<std::string>& sheet,
                                  const std::vector<std::string>& key, const std::vector<bool>& marks,
                                  bool handedIn, bool showAnswers) {
    static const std::string none;
    // Out-of-range positions read as one shared empty string, so a short vector means no answer
    // and no key there.
    auto at = [](const std::vector<std::string>& v, int p) -> const std::string& {
        return p >= 0 && static_cast<size_t>(p) < v.size() ? v[p] : none;
    };
    std::vector<PanelCell> cells;
    for (int p = 1; p <= count; ++p) {
        PanelCell c;
        c.position = p;
        c.answered = !at(sheet, p).empty();
        c.marked = static_cast<size_t>(p) < marks.size() && marks[p];
        c.state = c.marked ? PanelState::Marked : c.answered ? PanelState::Answered : PanelState::Unanswered;
        if (handedIn && showAnswers)
            c.verdict = MyFnMdl::IsRightAnswer(at(sheet, p), at(key, p)) ? PanelVerdict::Right : PanelVerdict::Wrong;
        cells.push_back(c);
    }
    return cells;
}

std::vector<RunRowFacts> ReadRunRows() {
    auto* rs = store::state().RunRecords.get();
    if (!rs || !rs->IsOpen()) return {};
    const int n = rs->RecordCount();
    // The cursor's place as a position MoveTo can return to: 0 before the first row and n + 1 past
    // the last, so a 10-row run standing on EOF comes back to 11.
    const int back = rs->AtBOF() ? 0 : rs->AtEOF() ? n + 1 : rs->AbsolutePosition();
    std::vector<RunRowFacts> rows(static_cast<size_t>(n) + 1);
    try {
        for (int p = 1; p <= n; ++p) {
            rs->MoveTo(p);
            rows[p].tx = static_cast<int>(rs->Field("tx").toInt());
            rows[p].marked = rs->Field("bz").toBool();
        }
    } catch (...) {
        // When a read fails, the cursor is put back if possible and the read's own error is
        // rethrown; a failure of the restore is swallowed.
        try {
            rs->MoveTo(back);
        } catch (...) {
        }
        throw;
    }
    rs->MoveTo(back);
    return rows;
}

std::vector<bool> MarksOf(const std::vector<RunRowFacts>& rows) {
    std::vector<bool> marks(rows.size());
    for (size_t p = 0; p < rows.size(); ++p) marks[p] = rows[p].marked;
    return marks;
}

}  // namespace runs
