#pragma once
// tiku export: the banks of a data folder's test.dat back to bank files in
// the banks/ layout (jj/ and sw/, a pictures/ folder beside), as text or as
// spreadsheet files, so corrections made in the program's editor can go back
// into the sources. Every file written is read back at once and compared with
// the data; whatever would not come back the same is reported.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "store/Db.h"
#include "tools/tiku/BankText.h"

namespace tiku {

struct ExportOptions {
    std::filesystem::path data;   // folder holding test.dat
    std::filesystem::path out;    // new or empty folder
    bool csv = false;             // spreadsheet files instead of text
};

// The process exit code: 0 done, 1 a problem (told on err).
int ExportBanks(const ExportOptions& options, std::ostream& out, std::ostream& err);

// One bank of test.dat with plain texts. The questions stand in the order
// they are written: by chapter (paper), then by id; ids keeps each one's
// stored id. Line breaks are LF, an empty E is Null and answer digits are in
// ascending order, as a bank file gives them.
struct StoredBank {
    BankOut bank;
    std::vector<int> ids;
};

// The exam year stored in test.dat, 0 when there is none (or not a valid one).
int StoredExamYear(store::Db& db);

// Every bank of both catalogues, in catalogue order. A bank that cannot be
// read is left out; what is wrong is appended to problems.
std::vector<StoredBank> ReadStoredBanks(store::Db& db, std::vector<std::string>& problems);

// In words, where the bank read back from a file differs from the stored one
// (catalogue row, chapter list, and every question's columns but the
// statistics and the mark). Empty when they are the same.
std::vector<std::string> CompareBanks(const StoredBank& stored, const BankText& readBack);

}  // namespace tiku
