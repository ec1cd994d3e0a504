#pragma once
// Small data files in a temporary program folder, built by the same builder
// the tools use. Each test gets its own folder; the shared state and the ports
// point at it and at fakes, and are reset when the fixture ends.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/Schema.h"
#include "store/SharedState.h"
#include "tests/support/core/Fakes.h"

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
private:
    std::filesystem::path path_;
};

// A question row with sensible defaults: id, type, chapter, key.
store::QuestionRow Q(int id, int tx, int zh, std::string da = "1");

// A bank with chapters "第一章".."第N章" and the given rows.
store::BankSpec MakeBank(std::string tkname, std::vector<store::QuestionRow> rows,
                         int chapters = 3, std::string subject = "jj");

// gtest fixture: a program folder with data/test.dat holding the given banks
// (call Build in the test or SetUp of a derived fixture) and a fresh
// data/score.dat with the standard settings; ports set to fakes; shared state
// reset with ProgramDir pointing at the folder and TextAlphabet built.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Build(const std::vector<store::BankSpec>& banks);
    std::filesystem::path bankFile() const;
    std::filesystem::path scoreFile() const;
    // Writes the bank, loads the settings, chooses the bank's subject and
    // records the bank in the shared state as the bank choice does.
    void BuildAndChoose(const store::BankSpec& bank);
    // Opens its own connection to test.dat / score.dat for checking rows.
    std::unique_ptr<store::Db> openBank() const;
    std::unique_ptr<store::Db> openScore() const;

    TempDir dir;
    ScriptedPrompter prompter;
    FakePlatform platform;
};

}  // namespace testing_support
