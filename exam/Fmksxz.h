#pragma once
// The exam notice ("考生须知") before a full simulation: subject, time, the
// number and points of every question type, the total and the rules. Leads
// to the exam settings or starts the exam.
#include <QLabel>
#include <QPushButton>

#include "ui/ScreenHost.h"

class Fmksxz : public ui::Screen {
    Q_OBJECT
public:
    Fmksxz();

    void Command1_Click();   // 更改设置
    void Command2_Click();   // 开始考试

    QLabel* Label1 = nullptr;    // title
    QLabel* Label5 = nullptr;    // subject
    QLabel* Label6 = nullptr;    // time
    QLabel* Label7 = nullptr;    // type lines 1..5
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label13 = nullptr;   // total
    QLabel* Label15 = nullptr;   // judgment deduction
    QLabel* Label12 = nullptr;   // rules
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
};
