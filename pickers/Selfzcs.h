#pragma once
// The chapter picker: narrows a bank of chapters by chapter, answer history
// and question type, shows how many questions that leaves, starts a chapter
// practice, and clears or deletes the learner's marks in the bank.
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

class Selfzcs : public ui::Screen {
    Q_OBJECT
public:
    Selfzcs();

    // Event handlers (public so that tests drive them like the learner).
    void Option2_Click(int index);   // chapter row (0 = all questions)
    void Option1_Click(int index);   // answer-history filter 0..8
    void TypeBox_Click(int t);       // Check1..Check5 for types 1..5
    void Command1_Click();           // 章节测试
    void Command2_Click();           // 章节练习
    void Command3_Click();           // 全真模拟
    void Label3_Click();             // 清除试题上的标记
    void Label2_Click();             // 删除标记过的试题
    void Image1_Click();             // back to the bank choice

    int pickedTotal() const { return pickedTotal_; }
    const std::string& workingTitle() const { return workingTitle_; }
    QCheckBox* typeBox(int t) const { return typeBoxes_[t]; }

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
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    ui::ClickLabel* Label3 = nullptr;
    ui::ClickLabel* Label2 = nullptr;
    ui::ClickLabel* Image1 = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void buildControls();
    bool load();
    void addChapterRow(int r, const std::string& label);
    void recount();            // AvailableCounts and the type captions
    void refreshPicked();      // PickedTotal and Label1
    void refreshAfterMarks();  // counts after marks were cleared or deleted
    void showTotals();
    void showPicked(int n);    // Label1
    // Clearing (all types) or deleting (types 1 to 4) the marks of the bank.
    void changeMarks(bool clear);
    void tell(const std::string& text);
    void warn(const std::string& what, const std::exception& e);   // a failure, with its reason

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
