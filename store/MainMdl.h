#pragma once
// Connections to the two data files below the program folder:
// data/test.dat (BankDb) and data/score.dat (ScoreDb).
#include <filesystem>

namespace MainMdl {

std::filesystem::path DataDir();        // ProgramDir / "data"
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
