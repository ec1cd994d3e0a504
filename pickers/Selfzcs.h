#pragma once
// The chapter picker: narrows a bank of chapters by chapter, answer history
// and question type, shows how many questions that leaves, starts a chapter
// practice or test, leads to the full simulation, and clears or deletes the
// learner's marks in the bank.
#include "pickers/QuestionPicker.h"

class Selfzcs : public pickers::QuestionPicker {
    Q_OBJECT
public:
    Selfzcs();

    void Command1_Click();           // 章节测试
    void Command2_Click();           // 章节练习
    void Command3_Click();           // 全真模拟
    void Label3_Click();             // 清除试题上的标记
    void Label2_Click();             // 删除标记过的试题

    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    ui::ClickLabel* Label3 = nullptr;
    ui::ClickLabel* Label2 = nullptr;

private:
    // Clearing (all types) or deleting (types 1 to 4) the marks of the bank.
    void changeMarks(bool clear);
};
