/*
 * Specialises the practice screen for case questions. Its design puts the stem lower down (option
 * rows from 4440 twips), leaving room for a picture pane across the top with a title label beneath
 * it. Each time a question is shown, showPicture lets ShwPic fill the pane and shows the title
 * only while the pane is hidden. ownsKeys claims key presses aimed at the pane or any widget
 * inside it, so the screen's own key handling leaves them alone. ShowCasePracticeQuestion
 * redisplays the current question on an open Formlxdt and does nothing when none is open.
 */
#include "practice/Formlxdt.h"

#include <QFontMetrics>
#include <QLabel>

#include "ui/ShwPic.h"
#include "store/SharedState.h"
#include "ui/Controls.h"
#include "ui/PicturePane.h"
#include "ui/ScreenHost.h"

namespace {

using Keep = ui::ProportionalLayout::Keep;

// The pane's design place. It is added through addPlace in the constructor, not through the
// design's place list.
const practice::DesignPlace kPane{"WebBrowser1", 293, 120, 12135, 2055};
const practice::DesignPlace kTitle{"Label14", 1050, 240, 10575, 975};
constexpr double kTitlePoints = 42;
constexpr std::int32_t kTitleColour = 0x000000FF;

practice::PracticeDesign MakeDesign() {
    practice::PracticeDesign d;
    // The logical size is the layout's coordinate space. The client size is the window's starting
    // size in twips, here 103 twips shorter than the logical height.
    d.logicalWidth = 12720;
    d.logicalHeight = 10408;
    d.clientWidth = 12720;
    d.clientHeight = 10305;
    d.places = {
        {"Label6", 240, 2280, 5295, 375},
        {"Label10", 5640, 2280, 2175, 375},
        {"Label5", 9000, 2280, 2175, 375},
        {"Check4", 11400, 2280, 1215, 375, Keep::NotHeight},
        {"Label8", 240, 2640, 12255, 1695},
        {"Label2", 360, 2760, 12075, 1575},
        {"Label11", 6240, 3120, 1095, 975},
        {"Label12", 5880, 3120, 975, 975},
        {"Check2", 120, 7574, 2415, 375},
        {"Combo1", 1320, 7560, 550, 330, Keep::PositionOnly},
        {"Check3", 120, 7920, 2415, 375},
        {"Combo2", 1320, 7920, 550, 330, Keep::PositionOnly},
        {"Command1", 2520, 7680, 1095, 615},
        {"Command2", 3840, 7680, 1095, 615},
        {"Command3", 5160, 7680, 1095, 615},
        {"Command4", 6480, 7680, 1095, 615},
        {"Check6", 8040, 7574, 1335, 345},
        {"Combo3", 9240, 7560, 735, 360, Keep::PositionOnly},
        {"Check5", 8040, 7920, 1095, 375},
        {"Label13", 10320, 7680, 1095, 255},
        {"Label9", 10320, 8040, 1095, 255},
        {"Image1", 11640, 7680, 720, 600},
        {"Label4", 120, 8400, 12555, 1935},
    };
    // The option rows start at rowTop and step down by the design's rowStep. Here they begin at
    // 4440 twips, below the pane and the stem field.
    d.boxLeft = 200;
    d.labelLeft = 585;
    d.labelWidth = 11880;
    d.rowTop = 4440;
    d.check5Caption = "提示音";
    d.label9Caption = "自写解析";
    d.label13Caption = "自定颜色";
    d.combo3Items = {"9", "10", "12", "14", "16", "18", "20", "24"};
    d.label10Points = 14.25;
    d.markPoints = 42;
    return d;
}

}  // namespace

const practice::PracticeDesign& Formlxdt::Design() {
    // Built once, on first use, as a function-local static. The base class can therefore keep a
    // reference to it for the screen's whole life.
    static const practice::PracticeDesign d = MakeDesign();
    return d;
}

Formlxdt::Formlxdt() : practice::PracticeScreen(Design()) {
    setObjectName("Formlxdt");
    // Under the pane: the program's title shows wherever the pane is hidden.
    Label14 = new QLabel(this);
    Label14->setObjectName("Label14");
    Label14->setAlignment(Qt::AlignCenter);
    ui::MakeTransparent(Label14);
    ui::SetForeColour(Label14, kTitleColour);
    addPlace(Label14, kTitle);

    WebBrowser1 = new ui::PicturePane(this);
    WebBrowser1->setObjectName("WebBrowser1");
    addPlace(WebBrowser1, kPane);
    // The pane starts hidden; showPicture decides its visibility for each question.
    WebBrowser1->setVisible(false);

    const QString title = QString::fromStdString(store::state().ProgramTitle);
    // The font is fitted to the label's placed size, so this has to come after addPlace has sized
    // the label.
    Label14->setFont(ui::FitFont(title, Label14->size(), kTitlePoints));
    Label14->setText(title);
    finishLoad();
}

void Formlxdt::showPicture() {
    ShwPic::ShowQuestionPicture(*WebBrowser1);
    // isVisibleTo(this) reads the pane's own visibility relative to the screen, so the result
    // holds even before the window itself is shown.
    Label14->setVisible(!WebBrowser1->isVisibleTo(this));
}

bool Formlxdt::ownsKeys(QObject* o) const {
    // Walks up the parent chain, so any widget inside the pane counts as the pane.
    for (; o; o = o->parent())
        if (o == WebBrowser1) return true;
    return false;
}

namespace AnFmLxdt {
void ShowCasePracticeQuestion() {
    // Does nothing when no Formlxdt is open.
    if (auto* s = ui::ScreenHost::instance().find<Formlxdt>()) s->ShowQuestion();
}
}  // namespace AnFmLxdt
