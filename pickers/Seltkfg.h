#pragma once
// The bank choice: the banks of the chosen subject's catalogue on a grid of
// two columns and six rows; a click records the bank and opens its picker.
#include <QLabel>
#include <array>

#include "ui/Controls.h"
#include "ui/ScreenHost.h"

class Seltkfg : public ui::Screen {
    Q_OBJECT
public:
    static constexpr int kPlaces = 12;
    Seltkfg();

    QLabel* Label3;                                // title line
    std::array<ui::ClickLabel*, kPlaces> Label1;   // bank names, "Label1_0".."Label1_11"
    QLabel* Label2;                                // motto
    ui::ClickLabel* Image1;                        // back to the subject choice

    void Label1_Click(int index);
    void Image1_Click();

    // Number of banks the catalogue holds (all of them, also beyond 12).
    int bankCount() const { return bankCount_; }

private:
    // Reads the catalogue; false when the bank file or the catalogue cannot be
    // read (the learner has been told). A damaged bank file may first be
    // restored from its backup, then read once more.
    bool loadCatalogue(bool mayRestore = true);
    // Opens the picker of the bank just recorded in the shared state and
    // closes this screen.
    void openPickerFor(bool mockPapers);
    std::string catalogue() const;
    int bankCount_ = 0;
};
