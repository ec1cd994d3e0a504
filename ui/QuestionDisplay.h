#pragma once
// One question on an answering screen: the stem on its coloured field, the
// option rows A to E with their option buttons (one answer) or check boxes
// (several answers), and the answer/explanation line below. The practice
// screens and the test screen show questions through it and keep only what
// differs: when an answer is judged, and with what colours.
//
// The controls are children of the host screen with the design names
// ("Label2", "Label3_0".."Label3_4", "Option1_i", "Check1_i", "Label8",
// "Label4"); the host places them on its design rectangles and connects
// their signals to its handlers.
#include <QObject>
#include <array>
#include <cstdint>
#include <string>

#include "ui/Controls.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace ui {

class QuestionDisplay {
public:
    // How a question is answered: one option button of four or five rows, the
    // two judgment rows "A、正确"/"B、错误", or ticking any of the rows.
    enum class Kind { Single, Judgment, Multiple };
    // tx 1 single choice, 3 judgment; 2, 4, 5 and any damaged value: ticking.
    static Kind KindOf(int tx);
    // The option row a key chooses: A–E and 1–5 give rows 0–4; -1 otherwise.
    static int RowOfKey(int key);

    explicit QuestionDisplay(QWidget* host);

    // Shows a question: the controls of its kind, every row in TBcolor and
    // nothing chosen, the stem as "position、stem", the rows "A、…" to "D、…"
    // and row E when its text is not empty (judgment: the two fixed rows).
    // The explanation line is cleared.
    void Show(Kind kind, int position, const std::string& stem, const std::array<std::string, 5>& options);
    Kind kind() const { return kind_; }

    // The answer the controls hold: the digits i + 1 of the ticked boxes in
    // ascending order, or of the set option button; "" when nothing is chosen.
    std::string ShownAnswer() const;
    // Chooses the rows of an answer code on the controls (each chosen row in
    // YXcolor). The controls' own signals run, as for a click.
    void Choose(const std::string& code);
    // A click on the text of row i: toggles its box, or sets its option
    // button anew (its handler runs even when it was set already). A
    // double-click on a row's text or box is one click.
    void ChooseRow(int i);
    bool RowShown(int i) const;
    // Every row of the question back to TBcolor; one row in a colour.
    void ResetRowColours();
    void SetRowColour(int i, std::int32_t bbggrr);
    // All option buttons cleared without running their handlers.
    void ClearOptions();

    // The colours of the settings record: stem field TMcolor with ColorTz
    // text, rows ColorXz, explanation ColorJz, the boxes on FMcolor.
    void ApplyColours();
    // Text size and bold of the stem, the rows and the explanation.
    void SetTextFont(double points, bool bold);

    QWidget* host() const { return host_; }

    QLabel* Label8 = nullptr;   // the field behind the stem
    QLabel* Label2 = nullptr;   // stem
    std::array<ClickLabel*, 5> Label3{};
    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    QLabel* Label4 = nullptr;   // correct answer and explanation

private:
    QWidget* host_;
    Kind kind_ = Kind::Single;
};

}  // namespace ui
