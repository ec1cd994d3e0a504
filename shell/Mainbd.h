#pragma once
// The start board: reads the settings record into the shared state at every
// load, shows the program's titles and the four links, and leads on to the
// subject choice, the score history, or out of the program.
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/MakerLinks.h"
#include "ui/Controls.h"
#include "ui/ScreenHost.h"

class Mainbd : public ui::Screen {
    Q_OBJECT
public:
    Mainbd();

    QPushButton* Command1;   // 下一步
    QPushButton* Command3;   // 查看成绩
    QPushButton* Command2;   // 退出
    QLabel* Label1;          // product title
    ui::ClickLabel* Label2;  // ProgramTitle: the shop page
    ui::ClickLabel* Label5;  // contact line: the contact page
    ui::ClickLabel* Label4;  // ◆软件更新
    ui::ClickLabel* Label6;  // ◆与我联系
    ui::ClickLabel* Label7;  // ◆我的空间
    ui::ClickLabel* Label8;  // ◆我的淘宝
    QLabel* Image1;          // decoration
    QLabel* BackupNote;      // a quiet line: why today's backup did not complete
    QTimer* Timer1;          // 500 ms: the links blink

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Timer1_Timer();

    // The product title (after ExamYear) and the contact line.
    static const char* const ProductTitle;
    static const char* const ContactLine;

private:
    // A damaged score file may first be restored from its backup, then read again.
    void loadSettings(bool mayRestore = true);
    void open(const std::string& url);
    ui::MakerLinks links_;
};
