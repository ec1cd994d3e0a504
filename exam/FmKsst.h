#pragma once
// The exam settings ("全真模拟考试设置"), reached from the exam notice: the
// exam length, the minutes before handing in, the number and points of each
// question type and the judgment deduction; two sets of standard values;
// "保存" writes the shared state and the settings record.
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "ui/ScreenHost.h"

class QGroupBox;
class QLabel;
class QPushButton;

class FmKsst : public ui::Screen {
    Q_OBJECT
public:
    FmKsst();

    void Command1_Click();   // 保存
    void Command2_Click();   // 返回
    void Command3_Click();   // 实务
    void Command4_Click();   // 经济法
    void Text11_LostFocus(); // case count in steps of 5

    // Text1 minutes, Text2 gate, Text3..Text6 and Text11 counts of types
    // 1..5, Text7..Text10 and Text12 their points.
    std::array<QLineEdit*, 13> Text{};   // [1..12]
    std::array<QRadioButton*, 3> Option1{};   // deduction 0, 1, 0.5
    QLabel* Label2 = nullptr;   // row labels of types 1..5
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label6 = nullptr;   // total
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;   // 判断题做错倒扣
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

    // The count box and the points box of type t.
    QLineEdit* countBox(int t) const;
    QLineEdit* pointsBox(int t) const;
    QLabel* rowLabel(int t) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void countChanged(int t);
    void recomputeTotals();
    void placeBoxes(QLabel* row, QLineEdit* first, QLineEdit* second);
    void fill(const std::array<int, 6>& counts, const std::array<float, 6>& points);
    bool settingCap_ = false;
};
