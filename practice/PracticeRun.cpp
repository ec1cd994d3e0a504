/*
 * Opens the screen for a practice run and shows the run's first question. If moving to the first
 * row fails, the learner is warned, but the screen still opens and displays whatever row the
 * record set is on. ShowQuestion itself shows nothing when no row is current.
 */
#include "practice/PracticeRun.h"

#include "practice/Formlxdt.h"
#include "practice/Formlxty.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/ScreenHost.h"

namespace practice {

bool OpenRunScreen(bool caseMode) {
    auto& host = ui::ScreenHost::instance();
    PracticeScreen* screen = nullptr;
    if (caseMode)
        screen = host.show<Formlxdt>();
    else
        screen = host.show<Formlxty>();
    if (!screen) return false;
    auto& s = store::state();
    try {
        if (s.RunRecords) s.RunRecords->MoveFirst();
    } catch (const std::exception& e) {
        store::prompter().Show(std::string("无法显示第一题：") + e.what(), s.ProgramTitle,
                               store::MsgIcon::Warning);
    }
    screen->ShowQuestion();
    return true;
}

}  // namespace practice
