#pragma once
// The program's screens by name. A screen never includes another screen's
// header: it asks for the next one by what it is ("the bank choice", "the test
// screen"), and the one table in shell/ScreenFlow.cpp says which class that is
// and how it opens. Tests and the program fill the table at start-up
// (shell::RegisterScreens).
#include <QWidget>
#include <functional>

namespace ui {

enum class ScreenName {
    Splash,          // Welcome
    StartBoard,      // Mainbd
    ScoreHistory,    // Form1
    SubjectChoice,   // Selkskm
    BankChoice,      // Seltkfg
    ChapterPicker,   // Selfzcs
    PaperPicker,     // Selmnsj
    PlainPractice,   // Formlxty
    CasePractice,    // Formlxdt
    ExamNotice,      // Fmksxz
    ExamSettings,    // FmKsst
    TestScreen,      // Formcsdt
    AnswerCard,      // Form4
    QuestionEditor,  // FormUp
    Colours,         // Form2
    ScoreCharts,     // ScoreCharts (over ScoreHistory)
};

// A screen that shows the current row of the run (RunRecords).
class QuestionScreen {
public:
    virtual ~QuestionScreen() = default;
    virtual void ShowQuestion() = 0;
    // Paints the screen with the shared colours (after the colour screen).
    virtual void ApplyScreenColours() {}
};

namespace flow {

// One row of the table: how a named screen is shown, found and closed.
struct Route {
    std::function<QWidget*()> show;    // create when not loaded, show; nullptr when its load gave up
    std::function<QWidget*()> find;    // the loaded one or nullptr
    std::function<void()> close;       // unload handler, then destroyed
    std::function<void()> hide;
};

void Register(ScreenName name, Route route);
bool Registered(ScreenName name);

QWidget* Show(ScreenName name);
QWidget* Find(ScreenName name);
void Close(ScreenName name);
void Hide(ScreenName name);

// A run's answering screen: shown, RunRecords on its first row, the first
// question displayed. A row that cannot be read is reported; the screen
// stays. nullptr when the screen could not be shown.
QWidget* OpenRun(ScreenName name);
// The screen's question display for the current row (after a move).
void ShowCurrentQuestion(ScreenName name);

}  // namespace flow
}  // namespace ui
