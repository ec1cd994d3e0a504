/*
 * Specialises the practice screen for runs without case questions by supplying only its design.
 * The design gives each control's place in twips, starts the option rows at 2280 twips, and sets
 * some captions, font sizes and the text-size choices. Design builds that design once and returns
 * the same object on every call, so the base class can keep a reference to it.
 * ShowPracticeQuestion redisplays the current question on an open Formlxty and does nothing when
 * none is open.
 */
#include "practice/Formlxty.h"

#include "ui/ScreenHost.h"

namespace {

using Keep = ui::ProportionalLayout::Keep;

practice::PracticeDesign MakeDesign() {
    practice::PracticeDesign d;
    // The logical size is the layout's coordinate space. The client size is the starting window
    // size in twips, here 80 twips shorter.
    d.logicalWidth = 10965;
    d.logicalHeight = 8150;
    d.clientWidth = 10965;
    d.clientHeight = 8070;
    d.places = {
        {"Label6", 120, 120, 4695, 375},
        {"Label10", 4800, 120, 2535, 375},
        {"Label5", 7320, 119, 2175, 375},
        {"Check4", 9720, 119, 1215, 375, Keep::NotHeight},
        {"Label8", 98, 480, 10695, 1695},
        {"Label2", 240, 600, 10515, 1575},
        {"Label11", 5280, 1320, 735, 735},
        {"Label12", 5160, 1320, 735, 735},
        {"Check2", 600, 5400, 2175, 375},
        {"Combo1", 1800, 5400, 550, 330, Keep::PositionOnly},
        {"Check3", 600, 5760, 2175, 375},
        {"Combo2", 1800, 5760, 550, 330, Keep::PositionOnly},
        {"Check5", 600, 6120, 1695, 345},
        {"Command1", 2760, 5400, 1095, 615},
        {"Command2", 4005, 5400, 1095, 615},
        {"Command3", 5235, 5400, 1095, 615},
        {"Command4", 6480, 5400, 1095, 615},
        {"Check6", 7800, 5520, 1335, 366},
        {"Combo3", 9000, 5520, 735, 360, Keep::PositionOnly},
        {"Image1", 9960, 5400, 720, 600},
        {"Label13", 3480, 6120, 2055, 375},
        {"Label9", 5880, 6120, 2055, 375},
        {"Label4", 75, 6480, 10815, 1575},
    };
    d.boxLeft = 150;
    d.labelLeft = 555;
    d.labelWidth = 10200;
    // The stem field here sits just below the top row, so the option rows start at 2280 twips.
    d.rowTop = 2280;
    d.check5Caption = "答题提示音";
    d.label9Caption = "我来写解析或改错";
    d.label13Caption = "答题板自定义颜色";
    d.combo3Items = {"9", "10", "12", "14", "16", "18", "20", "22"};
    d.label10Points = 15;
    // "√" and "×" at 42 points are taller than their 735-twip places.
    d.markPoints = 38;
    return d;
}

}  // namespace

const practice::PracticeDesign& Formlxty::Design() {
    // Built once, on first use, and kept for the program's life, because the base class holds a
    // reference to it.
    static const practice::PracticeDesign d = MakeDesign();
    return d;
}

Formlxty::Formlxty() : practice::PracticeScreen(Design()) {
    setObjectName("Formlxty");
    // Called last, after the base class has built every control, so that all of them get the key
    // filter and the first layout.
    finishLoad();
}

namespace AnFmLxty {
void ShowPracticeQuestion() {
    // Does nothing when no Formlxty is open.
    if (auto* s = ui::ScreenHost::instance().find<Formlxty>()) s->ShowQuestion();
}
}  // namespace AnFmLxty
