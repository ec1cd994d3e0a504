#pragma once
// The two jobs of tiku: check the bank texts, and build the program's data
// folder from them (test.dat, a fresh score.dat, the two wave files).
#include <filesystem>
#include <iosfwd>

namespace tiku {

struct BuildOptions {
    std::filesystem::path banks;
    std::filesystem::path out;
    // Replace an existing test.dat / score.dat. Without it a learner's files
    // are kept as they are.
    bool force = false;
};

// Both return the process exit code: 0 done, 1 a problem (told on err).
int CheckBanks(const std::filesystem::path& banks, std::ostream& out, std::ostream& err);
int BuildData(const BuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tiku
