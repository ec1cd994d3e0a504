#pragma once
// The score history's charts: the scores over time, one line per subject
// and kind of run (练习, 测试, 模拟) against the pass mark, and for a chosen
// bank the share of each chapter's questions answered and mastered, the
// weakest chapter in red. Where there is nothing to draw yet, a short line
// says what will appear. The data comes from runs/Progress.h.
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "runs/Progress.h"
#include "ui/ScreenHost.h"

class QChartView;
class QComboBox;

class ScoreCharts : public ui::Screen {
    Q_OBJECT
public:
    ScoreCharts();

    QChartView* ChartView1 = nullptr;   // scores over time
    QLabel* Label2 = nullptr;           // in its place while there is no score row
    QLabel* Label3 = nullptr;           // 题库：
    QComboBox* Combo1 = nullptr;        // the bank of the mastery bars
    QLabel* Label4 = nullptr;           // the weakest chapter
    QChartView* ChartView2 = nullptr;   // mastery by chapter
    QLabel* Label5 = nullptr;           // in its place while nothing is answered
    QPushButton* Command2 = nullptr;    // 关闭

    void Combo1_Click(int index);
    void Command2_Click();

    const std::vector<runs::ScoreLine>& scoreLines() const { return lines_; }
    const std::vector<runs::ChapterMastery>& chapters() const { return chapters_; }
    int weakest() const { return weakest_; }

private:
    void drawScores();
    void drawMastery(int bank);

    std::vector<runs::BankEntry> banks_;
    std::vector<runs::ScoreLine> lines_;
    std::vector<runs::ChapterMastery> chapters_;
    int weakest_ = -1;
    std::string bankError_;
};
