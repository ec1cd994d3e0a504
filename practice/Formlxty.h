#pragma once
// The plain practice screen: practice runs without case questions.
#include "practice/PracticeScreen.h"

class Formlxty : public practice::PracticeScreen {
    Q_OBJECT
public:
    Formlxty();
    static const practice::PracticeDesign& Design();

protected:
    bool isCaseScreen() const override { return false; }
};

namespace AnFmLxty {
// Displays the current row of RunRecords on the loaded Formlxty.
void ShowPracticeQuestion();
}  // namespace AnFmLxty
