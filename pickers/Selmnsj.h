#pragma once
// The mock-paper picker: for a bank of mock papers, narrows the questions by
// paper, answer history and type like the chapter picker, then practises them
// ("练习模式") or sits the chosen paper as a timed exam with the exam's fixed
// points ("全真模式").
#include "pickers/QuestionPicker.h"

class Selmnsj : public pickers::QuestionPicker {
    Q_OBJECT
public:
    Selmnsj();

    void Command1_Click();   // 全真模式
    void Command2_Click();   // 练习模式

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label12 = nullptr;   // motto
};
