#pragma once
// The data jobs of tiku: check the bank files, build the program's data
// folder from them (test.dat, a fresh score.dat, the two wave files), and add
// bank files to an existing data folder.
#include <filesystem>
#include <iosfwd>
#include <vector>

namespace tiku {

struct BuildOptions {
    std::filesystem::path banks;
    std::filesystem::path out;
    // Replace an existing test.dat / score.dat. Without it a learner's files
    // are kept as they are.
    bool force = false;
};

// Each returns the process exit code: 0 done, 1 a problem (told on err).
int CheckBanks(const std::filesystem::path& banks, std::ostream& out, std::ostream& err);
int BuildData(const BuildOptions& options, std::ostream& out, std::ostream& err);

// Adds the banks of the files (text or spreadsheet) to data/test.dat, each
// replacing the bank with the same table name: its question table, its
// chapter rows and its catalogue row. The other banks, with their statistics
// and marks, stay as they are, and score.dat is not opened. All in one
// transaction: a file with an error, or a clash with the banks already there,
// changes nothing. Pictures are found beside each file or in the folder above.
int AddBanks(const std::filesystem::path& data, const std::vector<std::filesystem::path>& files,
             std::ostream& out, std::ostream& err);

}  // namespace tiku
