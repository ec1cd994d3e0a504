#include "store/SharedState.h"

namespace store {

namespace {
SharedState* gState = new SharedState();
}

void SharedState::SizeRunArrays(int n) {
    if (n < 0) n = 0;
    AnswerKey.assign(static_cast<size_t>(n) + 1, std::string());
    AnswerSheet.assign(static_cast<size_t>(n) + 1, std::string());
}

SharedState& state() { return *gState; }

void ResetState() {
    // The run's result set refers to BankDb: release it first.
    if (gState->RunRecords) gState->RunRecords.reset();
    gState->BankDb.reset();
    gState->ScoreDb.reset();
    *gState = SharedState();
}

}  // namespace store
