#pragma once
// The question editor's rules without a screen: what it loads from the
// current row of RunRecords, what it refuses, and the one-row save.
#include <array>
#include <string>

namespace AnFmUP {

struct EditedQuestion {
    int position = 0;                    // 1-based row position in RunRecords
    std::string stem;                    // tm unscrambled with TextAlphabet
    std::array<std::string, 5> options;  // a..e; a Null option is ""
    std::string chapter;                 // zh as text ("" when Null)
    int tx = 0;                          // unchanged by the editor
    std::string paper;                   // th as text ("" when Null)
    std::string answer;                  // da: the answer code being edited
    std::string explanation;             // jx unscrambled ("" when empty or Null)
};

// The current row. Throws store::StoreError when it cannot be read.
EditedQuestion LoadEditedQuestion();

// "3.1.2": chapter, type and paper joined by points (a Null part empty).
std::string TypeLine(const EditedQuestion& q);
// Ticking questions (types 2, 4, 5 and any other but 1 and 3) take check boxes.
bool AnsweredByTicking(int tx);

// Why a save is refused, in the order the editor checks: the stem or an
// option A..D empty ("题目和ABCD选项请填写完整！"; a judgment question needs
// no option texts, the screens show 正确/错误 for it), no answer
// ("请选择正确答案！"), no chapter number. "" when the save may go on.
std::string SaveRefusal(const EditedQuestion& q);

// Writes stem (scrambled), options, chapter, type, answer, explanation
// (scrambled) and resets selnum = rightnum = 1, in one update of the current
// row: every field or none. Refreshes AnswerKey at the row's position.
// Throws store::StoreError when the row cannot be written (nothing changed).
void SaveEditedQuestion(const EditedQuestion& q);

}  // namespace AnFmUP
