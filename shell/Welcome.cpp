#include "shell/Welcome.h"

#include "store/ExamYear.h"
#include "store/MainMdl.h"
#include "store/SharedState.h"
#include "ui/Geometry.h"
#include "ui/Flow.h"
#include "ui/Pictures.h"

Welcome::Welcome() : ui::Screen(nullptr) {
    setObjectName(QStringLiteral("Welcome"));
    setWindowTitle(QStringLiteral("登录"));
    // No border, no control box, not in the task bar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    ui::SetClientSizeTwips(this, 7125, 5910);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    ui::PlaceTwips(Image1, 0, 0, 7125, 5910);
    Image1->setPixmap(ui::pictures::Splash(Image1->size()));

    Image2 = new ui::ClickLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    ui::PlaceTwips(Image2, (7125 - 1440) / 2.0, 4950, 1440, 720);
    Image2->setPixmap(ui::pictures::EnterPlate(Image2->size()));
    Image2->setCursor(ui::pictures::HandCursor());
    Image2->setToolTip(QStringLiteral("进入"));
    connect(Image2, &ui::ClickLabel::clicked, this, &Welcome::Image2_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &Welcome::Timer1_Timer);

    // Load: the exam year the banks of test.dat declare; 2016 when the file
    // declares none, or is missing or damaged (the screens that open it say so).
    store::state().ExamYear = store::ReadExamYear(MainMdl::BankFile());
    ui::CentreOnScreen(this);
    Timer1->start();
}

void Welcome::Image2_Click() { leave(); }

void Welcome::Timer1_Timer() { leave(); }

void Welcome::leave() {
    // The first of the timer and the click wins; the timer dies with the splash.
    if (left_) return;
    left_ = true;
    Timer1->stop();
    ui::ScreenHost::instance().close<Welcome>();
    ui::flow::Show(ui::ScreenName::StartBoard);
}
