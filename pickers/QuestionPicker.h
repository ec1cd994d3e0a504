#pragma once
// What the two question pickers share: the list of chapters (or papers) with
// "全部试题" on row 0, the nine answer-history filters, the five type boxes
// with their counts, the count of questions picked, the window's totals, and
// the back picture. The chapter picker (Selfzcs) and the mock-paper picker
// (Selmnsj) add their buttons.
#include <array>
#include <exception>
#include <string>
#include <vector>

#include "store/SharedState.h"
#include "ui/Controls.h"
#include "ui/ScreenHost.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace pickers {

// What the list rows are.
struct PickerKind {
    const char* rowColumn;        // "zh" (chapters) or "th" (papers)
    const char* rowCountCaption;  // Label6(0) once a row is chosen: caption + "（n）"
    bool caseBoxTicked;           // Check5 ticked at load
};

class QuestionPicker : public ui::Screen {
    Q_OBJECT
public:
    // Event handlers (public so that tests drive them like the learner).
    void Option2_Click(int index);   // chapter or paper row (0 = all questions)
    void Option1_Click(int index);   // answer-history filter 0..8
    void TypeBox_Click(int t);       // Check1..Check5 for types 1..5
    void Image1_Click();             // back to the bank choice

    int pickedTotal() const { return pickedTotal_; }
    const std::string& workingTitle() const { return workingTitle_; }
    QCheckBox* typeBox(int t) const { return typeBoxes_[t]; }
    int currentRow() const { return currentChapter_; }

    // Controls, named as on the design.
    std::vector<QRadioButton*> Option2;
    std::vector<ui::ClickLabel*> Label5;
    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 9> Option1{};
    std::array<ui::ClickLabel*, 9> Label6{};
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* Check5 = nullptr;
    ui::ClickLabel* Image1 = nullptr;

protected:
    explicit QuestionPicker(const PickerKind& kind);
    // The derived constructor calls this when its own controls exist: runs
    // the load, or gives it up (the learner has been told).
    void finishLoad();

    // A button of the bottom row at a left position (twips).
    QPushButton* makeButton(const char* name, const char* text, double left);
    // TypeCounts from the ticked boxes, RunSize their sum; false when 0.
    bool setTypeCounts();
    // A practice run of the ticked types ("章节练习" or "练习模式"): the
    // message for no questions carries the given title.
    void startPractice(const char* runKind, const std::string& emptyTitle);
    // The counts after the bank changed (marks cleared or deleted).
    void refreshCounts();
    void tell(const std::string& text);
    void warn(const std::string& what, const std::exception& e);   // a failure, with its reason

    void paintEvent(QPaintEvent* e) override;

private:
    void buildControls();
    // False when the bank cannot be read (the learner has been told). A
    // damaged bank file may first be restored from its backup, then read again.
    bool load(bool mayRestore = true);
    void addChapterRow(int r, const std::string& label);
    void recount();            // AvailableCounts and the type captions
    void refreshPicked();      // PickedTotal and Label1
    void showTotals();
    void showPicked(int n);    // Label1

    PickerKind kind_;
    QScrollArea* chapterArea_ = nullptr;
    QFrame* chapterRows_ = nullptr;
    QGroupBox* typeFrame_ = nullptr;
    std::array<QCheckBox*, 6> typeBoxes_{};   // [1..5]
    std::string baseTitle_;      // RunTitle when the picker opened
    std::string workingTitle_;
    int all_ = 0, answered_ = 0, mastered_ = 0;
    int chapterCount_ = 0;
    int currentChapter_ = 0;
    int pickedTotal_ = 0;
};

}  // namespace pickers
