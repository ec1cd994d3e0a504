#pragma once
// The answer card, shown at every hand-in of the test screen: every position
// of the run with √ or ×, how many are right now, the score of the first
// hand-in; a click on a position goes back to that question; "结束考试"
// scores the corrections, writes the score row and returns to the start board.
#include <QTimer>
#include <array>

#include "ui/Controls.h"
#include "ui/MakerLinks.h"
#include "ui/ScreenHost.h"

class QListWidget;
class QPushButton;

class Form4 : public ui::Screen {
    Q_OBJECT
public:
    Form4();

    void List1_Click(int index);   // entry index from 0
    void Command2_Click();         // 结束考试
    void Timer1_Timer();           // the links blink in turn

    int rightCount() const { return right_; }

    std::array<QLabel*, 7> Label1{};   // 共, 题, 您目前做对, 题, 您的最初得分是, 分, the first score
    QLabel* Label2 = nullptr;          // number of questions
    QLabel* Label3 = nullptr;          // right answers now
    QListWidget* List1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label8 = nullptr;          // note lines
    QLabel* Label5 = nullptr;
    ui::ClickLabel* Label7 = nullptr;  // 软件更新
    ui::ClickLabel* Label4 = nullptr;  // 我的淘宝
    ui::ClickLabel* Label6 = nullptr;  // QQ留言
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void open(const std::string& url);
    void highlight(ui::ClickLabel* over);
    ui::MakerLinks links_;
    int right_ = 0;
};
