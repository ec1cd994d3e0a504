#pragma once
// The case-material practice screen: practice runs holding case questions,
// with the question's picture (the case material) in a pane across the top.
#include "practice/PracticeScreen.h"

namespace ui {
class PicturePane;
}

class Formlxdt : public practice::PracticeScreen {
    Q_OBJECT
public:
    Formlxdt();
    static const practice::PracticeDesign& Design();

    ui::PicturePane* WebBrowser1 = nullptr;
    QLabel* Label14 = nullptr;

protected:
    bool isCaseScreen() const override { return true; }
    void showPicture() override;
    bool ownsKeys(QObject* o) const override;
};

namespace AnFmLxdt {
// Displays the current row of RunRecords on the loaded Formlxdt.
void ShowCasePracticeQuestion();
}  // namespace AnFmLxdt
