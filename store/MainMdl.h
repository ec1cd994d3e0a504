#pragma once
// Connections to the two data files of the data folder: data/ below the
// program folder, or the learner's own folder of an installed program
// (SharedState::DataDir). test.dat (BankDb) and score.dat (ScoreDb).
#include <filesystem>

namespace MainMdl {

std::filesystem::path DataDir();        // DataDir, else ProgramDir / "data"
std::filesystem::path BankFile();       // DataDir() / "test.dat"
std::filesystem::path ScoreFile();      // DataDir() / "score.dat"

// Each replaces (and so closes) any connection held before. Throws
// store::StoreError with a message fit for a message box when the file is
// missing, locked or damaged; the old connection is released all the same.
void OpenBankDb();
void CloseBankDb();
void OpenScoreDb();
void CloseScoreDb();

}  // namespace MainMdl
