#pragma once
// The subject choice: 经济法基础 or 会计实务. A choice puts the subject's
// defaults into the shared state and leads on to the bank choice.
#include <QLabel>

#include "ui/Controls.h"
#include "ui/ScreenHost.h"

class Selkskm : public ui::Screen {
    Q_OBJECT
public:
    Selkskm();

    ui::ClickLabel* Label1;   // 经济法基础
    ui::ClickLabel* Label2;   // 会计实务
    QLabel* Label12;          // motto
    ui::ClickLabel* Image1;   // back to the start board

    void Label1_Click();
    void Label2_Click();
    void Image1_Click();

private:
    void choose(const char* subjectCode);
};
