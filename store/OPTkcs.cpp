/*
 * Copies the current run row's da answer into AnswerKey at its 1-based position, growing the
 * vector when needed; no run, BOF or EOF stores nothing.
 */
#include "store/OPTkcs.h"

#include "store/SharedState.h"

namespace OPTkcs {

void StoreAnswerKey() {
    auto& s = store::state();
    if (!s.RunRecords) return;
    const int pos = s.RunRecords->AbsolutePosition();
    if (pos <= 0) return;
    if (static_cast<size_t>(pos) >= s.AnswerKey.size()) s.AnswerKey.resize(static_cast<size_t>(pos) + 1);
    s.AnswerKey[static_cast<size_t>(pos)] = s.RunRecords->Field("da").toText();
}

}  // namespace OPTkcs
