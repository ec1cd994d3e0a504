/*
 * Builds the data-folder paths and opens or closes the shared test.dat and score.dat connections
 * held in store::state(). SharedState::DataDir wins when set; otherwise the folder is data under
 * ProgramDir.
 */
#include "store/MainMdl.h"

#include "store/SharedState.h"

namespace MainMdl {

std::filesystem::path DataDir() {
    const auto& s = store::state();
    return s.DataDir.empty() ? s.ProgramDir / "data" : s.DataDir;
}
std::filesystem::path BankFile() { return DataDir() / "test.dat"; }
std::filesystem::path ScoreFile() { return DataDir() / "score.dat"; }

void OpenBankDb() {
    auto& s = store::state();
    // A run's result set belongs to the old connection: it goes with it.
    if (s.RunRecords) s.RunRecords.reset();
    // Resetting before Open releases the old file even when Open throws, which leaves BankDb
    // empty.
    s.BankDb.reset();
    s.BankDb = store::Db::Open(BankFile());
}

void CloseBankDb() {
    auto& s = store::state();
    if (s.RunRecords) s.RunRecords.reset();
    s.BankDb.reset();
}

void OpenScoreDb() {
    auto& s = store::state();
    s.ScoreDb.reset();
    s.ScoreDb = store::Db::Open(ScoreFile());
}

void CloseScoreDb() { store::state().ScoreDb.reset(); }

}  // namespace MainMdl
