// The screen flow: every screen is reached by name through the one table in
// shell/ScreenFlow.cpp, and no screen folder includes another screen folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "shell/ScreenFlow.h"
#include "ui/Flow.h"

namespace fs = std::filesystem;

// Walks the four screen folders under the source tree and reads each .cpp and .h file line by
// line. Any include of a different screen folder is reported with file and line; an include of the
// file's own folder is allowed, and a missing folder is skipped.
TEST(ScreenFlow, NoScreenFolderIncludesAnother) {
    const fs::path top = KJLX_SOURCE_DIR;
    const std::string folders[] = {"shell", "pickers", "practice", "exam"};
    // Group 1 captures the folder named in the include, which is compared against the folder being
    // scanned.
    const std::regex include(R"re(#include\s+"(shell|pickers|practice|exam)/)re");
    int files = 0;
    for (const auto& folder : folders) {
        if (!fs::exists(top / folder)) continue;
        for (const auto& entry : fs::directory_iterator(top / folder)) {
            const fs::path p = entry.path();
            if (p.extension() != ".cpp" && p.extension() != ".h") continue;
            // The flow table and the program's entry know every screen.
            if (folder == "shell" && (p.filename() == "ScreenFlow.cpp" || p.filename() == "main.cpp")) continue;
            ++files;
            std::ifstream in(p);
            std::string line;
            int n = 0;
            while (std::getline(in, line)) {
                ++n;
                std::smatch m;
                if (std::regex_search(line, m, include) && m[1] != folder)
                    ADD_FAILURE() << p.string() << ":" << n << " includes a screen of " << m[1]
                                  << "/; ask for it by name through ui::flow";
            }
        }
    }
    // Requires more than ten files read, so a wrong source path or an emptied tree cannot pass by
    // scanning nothing.
    EXPECT_GT(files, 10);
}

TEST(ScreenFlow, EveryScreenOfTheRunsIsRegistered) {
    // Registration must run before Registered is asked; a failure prints the enum's number so the
    // missing screen can be found.
    shell::RegisterScreens();
    using N = ui::ScreenName;
    for (N n : {N::Splash, N::StartBoard, N::ScoreHistory, N::SubjectChoice, N::BankChoice, N::ChapterPicker,
                N::PaperPicker, N::PlainPractice, N::CasePractice, N::ExamNotice, N::ExamSettings,
                N::TestScreen, N::AnswerCard})
        EXPECT_TRUE(ui::flow::Registered(n)) << static_cast<int>(n);
}
