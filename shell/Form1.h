#pragma once
// The score history: every row of the score table, newest hand-in first,
// under the table's own column names; "成绩图表" opens the charts.
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/ScreenHost.h"

class Form1 : public ui::Screen {
    Q_OBJECT
public:
    Form1();

    QTreeWidget* lstv;       // the list in report mode
    QPushButton* Command1;   // 刷新
    QPushButton* Command2;   // 退出
    QPushButton* Command3;   // 成绩图表
    QLabel* Label1;          // ProgramTitle

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();   // opens the charts (ScreenName::ScoreCharts)

private:
    // The loading sequence; false when the score file could not be read
    // (the learner has been told, and the list is left as it was).
    bool loadList();
};
