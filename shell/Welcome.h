#pragma once
// The splash screen: the program's picture for five seconds, or until the
// learner clicks the way-in plate; then the start board.
#include <QLabel>
#include <QTimer>

#include "ui/Controls.h"
#include "ui/ScreenHost.h"

class Welcome : public ui::Screen {
    Q_OBJECT
public:
    Welcome();

    QLabel* Image1;          // the splash picture (the whole surface)
    ui::ClickLabel* Image2;  // the way in
    QTimer* Timer1;          // 5000 ms

    void Image2_Click();
    void Timer1_Timer();

private:
    void leave();
    bool left_ = false;
};
