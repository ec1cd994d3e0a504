// The program's screen flow. Every screen asks for the next one by name
// (ui::flow::Show(ui::ScreenName::BankChoice)); this table says which class
// each name is. The only file that knows every screen.
//
//   Splash ──> StartBoard ──> SubjectChoice ──> BankChoice ──┬──> ChapterPicker ──┬──> PlainPractice / CasePractice
//                 │  ^             ^   │             ^        │        │           │        (end of run: BankChoice)
//                 │  │             └───┘             │        │        │           ├──> TestScreen (章节测试)
//                 v  │                               │        │        │           └──> ExamNotice <──> ExamSettings
//            ScoreHistory (on top) ──> ScoreCharts    │        │        │                   │
//                    │                               │        │        └── back ───────────┤
//                    │                               │        └──> PaperPicker ──┬──> PlainPractice / CasePractice (练习模式)
//                    │                               └──────────────── back ─────┘──> TestScreen (全真模式)
//                    │                                                                     │
//                    │         TestScreen ──hand in──> AnswerCard ──entry──> TestScreen    │
//                    └──────────── StartBoard <──结束考试── AnswerCard <───────────────────┘
//
// How each opens:
// - Show: created when not loaded (so it starts from its design state), then shown.
// - Answering screens (PlainPractice, CasePractice, TestScreen) are opened by a
//   run start through ui::flow::OpenRun: shown, RunRecords on its first row,
//   the first question displayed.
// - The test screen hides (keeping its answers and countdown) while the answer
//   card shows; the card shows it again on the chosen question.
#include "shell/ScreenFlow.h"

#include "exam/FmKsst.h"
#include "exam/Fmksxz.h"
#include "exam/Form4.h"
#include "exam/Formcsdt.h"
#include "pickers/Selfzcs.h"
#include "pickers/Selkskm.h"
#include "pickers/Selmnsj.h"
#include "pickers/Seltkfg.h"
#include "practice/Formlxdt.h"
#include "practice/Formlxty.h"
#include "shell/Form1.h"
#include "shell/Form2.h"
#include "shell/FormUp.h"
#include "shell/Mainbd.h"
#include "shell/ScoreCharts.h"
#include "shell/Welcome.h"
#include "ui/Flow.h"
#include "ui/ScreenHost.h"

namespace shell {

namespace {

template <class T>
ui::flow::Route Screen() {
    auto& host = ui::ScreenHost::instance();
    return {
        [&host]() -> QWidget* { return host.show<T>(); },
        [&host]() -> QWidget* { return host.find<T>(); },
        [&host] { host.close<T>(); },
        [&host] { host.hide<T>(); },
    };
}

}  // namespace

void RegisterScreens() {
    using N = ui::ScreenName;
    using ui::flow::Register;
    Register(N::Splash, Screen<Welcome>());
    Register(N::StartBoard, Screen<Mainbd>());
    Register(N::ScoreHistory, Screen<Form1>());
    Register(N::SubjectChoice, Screen<Selkskm>());
    Register(N::BankChoice, Screen<Seltkfg>());
    Register(N::ChapterPicker, Screen<Selfzcs>());
    Register(N::PaperPicker, Screen<Selmnsj>());
    Register(N::PlainPractice, Screen<Formlxty>());
    Register(N::CasePractice, Screen<Formlxdt>());
    Register(N::ExamNotice, Screen<Fmksxz>());
    Register(N::ExamSettings, Screen<FmKsst>());
    Register(N::TestScreen, Screen<Formcsdt>());
    Register(N::AnswerCard, Screen<Form4>());
    Register(N::ScoreCharts, Screen<ScoreCharts>());
    Register(N::QuestionEditor, Screen<FormUp>());
    Register(N::Colours, Screen<Form2>());
}

}  // namespace shell
