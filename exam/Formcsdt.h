#pragma once
// The test screen: every timed run (chapter test, full simulation, mock
// paper). Shows one question at a time through the shared question display,
// records the answers without judging them, counts the exam time down, allows
// handing in once the gate has passed, hands in by itself at the time-out or
// when closed, and then gives way to the answer card. Back from the card, the
// learner corrects answers and may show the correct answers ("显答案").
//
// The clock and the phases of the run are runs::ExamClock and runs::ExamRun
// (runs/ExamRun.h); this screen shows and forwards.
#include <QString>
#include <array>
#include <memory>
#include <string>

#include "runs/ExamRun.h"
#include "ui/Controls.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/QuestionDisplay.h"
#include "ui/ScreenHost.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QKeyEvent;
class QuestionPanel;

namespace ui {
class PicturePane;
}

class Formcsdt : public ui::Screen, public ui::QuestionScreen {
    Q_OBJECT
public:
    Formcsdt();
    ~Formcsdt() override;

    // ShowTestQuestion: the current row of RunRecords, its picture included.
    void ShowQuestion() override;
    // The same, leaving the picture pane alone ("显答案").
    void RedisplayTestQuestion();
    // The chosen options into AnswerSheet(CurrentPos); nothing is judged.
    void RecordShownAnswer();
    // The shared colours on the screen (at load).
    void ApplyScreenColours() override;

    // Event handlers (public so that tests drive them like the learner).
    void Timer1_Timer();          // countdown, every second
    void Timer2_Timer();          // automatic next question
    void Command6_Click();        // 第一题
    void Command1_Click();        // 上一题
    void Command2_Click();        // 下一题
    void Command5_Click();        // 最末题
    void Command3_Click();        // 交卷
    void Label3_Click(int i);     // the text of option row i
    void Check4_Click();          // 标记本题
    void Check3_Click();          // 显答案
    void Check6_Click();          // 文字加粗
    void Combo3_Click(int index); // text size chosen from the list
    void Image1_Click();          // calculator
    void Command7_Click();        // 题号: opens (or closes) the panel of question numbers
    // A number chosen on the panel: the answer on screen recorded, that
    // question shown (as the navigation buttons do), the panel closed.
    void PanelJump(int position);

    const runs::ExamClock& clock() const { return clock_; }
    const runs::ExamRun& run() const { return run_; }

    // Controls, named as on the design.
    ui::PicturePane* WebBrowser1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* Check4 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<ui::ClickLabel*, 5> Label3{};
    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command3 = nullptr;
    QCheckBox* Check6 = nullptr;
    QComboBox* Combo3 = nullptr;
    ui::ClickLabel* Image1 = nullptr;
    QLabel* Label4 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QPushButton* Command7 = nullptr;   // 题号(T)
    QuestionPanel* Panel1 = nullptr;

protected:
    bool unload() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void place(QWidget* w, double left, double top, double width, double height,
               ui::ProportionalLayout::Keep keep = ui::ProportionalLayout::Rect);
    void display(bool withPicture);
    void showAnswers();
    // Moves RunRecords (after recording the answer on screen) and shows.
    template <class Move>
    void go(Move move, const char* what);
    bool onQuestion() const;
    void handIn();
    // The panel's numbers from the answer sheet, the run's marks and types.
    void refreshPanel();
    bool handleKey(QKeyEvent* e);

    ui::ProportionalLayout layout_;
    std::unique_ptr<ui::QuestionDisplay> display_;
    runs::ExamClock clock_;
    runs::ExamRun run_;
    bool closingAllowed_ = false;
    bool settingMark_ = false;
    double textPoints_ = 12;
};

namespace AnFmcsdt {
// Displays the current row of RunRecords on the loaded test screen.
void ShowTestQuestion();
}  // namespace AnFmcsdt
