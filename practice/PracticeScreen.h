#pragma once
// What the two practice screens have in common: every control, the judging of
// answers with colours, marks, sounds and the run's statistics, the automatic
// next question and confirmation, navigation, the end of a pass and its redo,
// hand-in, closing, marking, the calculator, the two links, the proportional
// layout, and the text size and bold controls.
//
// A screen is described by a PracticeDesign (design rectangles, captions and
// sizes as data); Formlxty and Formlxdt differ only in their design and in what
// each adds (the picture pane of the case screen).
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "runs/FirstAnswers.h"
#include "ui/Controls.h"
#include "ui/Flow.h"
#include "ui/QuestionDisplay.h"
#include "ui/Geometry.h"
#include "ui/ScreenHost.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QEvent;
class QKeyEvent;

namespace practice {

// One control's design rectangle in the screen's logical coordinate space.
struct DesignPlace {
    const char* name;   // objectName of the control ("Label6", "Check4", ...)
    double left, top, width, height;
    ui::ProportionalLayout::Keep keep = ui::ProportionalLayout::Rect;
};

struct PracticeDesign {
    double logicalWidth = 0, logicalHeight = 0;   // the logical space
    double clientWidth = 0, clientHeight = 0;     // client area at design, twips
    std::vector<DesignPlace> places;              // every control but the option rows
    // Option rows i = 0..4: box (Option1(i), Check1(i)) and label Label3(i).
    double boxLeft = 0, boxSize = 255, labelLeft = 0, labelWidth = 0, labelHeight = 555;
    double rowTop = 0, rowStep = 630;
    const char* check5Caption = "";
    const char* label9Caption = "";
    const char* label13Caption = "";
    QStringList combo3Items;
    double label10Points = 15;
    double markPoints = 42;   // "√" and "×"
};

class PracticeScreen : public ui::Screen, public ui::QuestionScreen {
    Q_OBJECT
public:
    ~PracticeScreen() override;

    // Displays the current row of RunRecords, with the answer stored in this
    // pass if there is one (ShowPracticeQuestion / ShowCasePracticeQuestion).
    void ShowQuestion() override;
    // Colours of the settings record on the controls (not the option rows).
    void ApplyScreenColours() override;
    // The multiple-choice answer from the ticked boxes, coloured and stored.
    std::string CollectTickedAnswer();
    // Writes the score row, closes the run and returns to the bank choice.
    void EndPracticeRun();
    // Puts every control back on its design rectangle for the current size.
    void LayoutPracticeScreen();

    // Event handlers (public so that tests drive them like the learner).
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Command1_Click();   // 上一题
    void Command2_Click();   // 下一题
    void Command3_Click();   // 确定
    void Command4_Click();   // 交卷
    void Label3_Click(int i);
    void Check4_Click();
    void Check6_Click();
    void Combo3_Click(int index);
    void Combo1_Change();
    void Combo2_Change();
    void Label9_Click();
    void Label13_Click();
    void Image1_Click();

    // Screen values for tests and the score row.
    long long elapsedSeconds() const { return elapsed_; }
    int firstCorrectRate() const { return rate_; }
    bool runEnded() const { return runEnded_; }
    // Delay in milliseconds of a combo's text; false when it is not a number,
    // negative or too large for a timer.
    static bool DelayMs(const QString& text, int& ms);

    // Controls, named as on the design.
    QLabel* Label6 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* Check4 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    std::array<ui::ClickLabel*, 5> Label3{};
    std::array<QRadioButton*, 5> Option1{};
    std::array<QCheckBox*, 5> Check1{};
    QCheckBox* Check2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check3 = nullptr;
    QComboBox* Combo2 = nullptr;
    QCheckBox* Check5 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QCheckBox* Check6 = nullptr;
    QComboBox* Combo3 = nullptr;
    ui::ClickLabel* Image1 = nullptr;
    ui::ClickLabel* Label13 = nullptr;
    ui::ClickLabel* Label9 = nullptr;
    QLabel* Label4 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

protected:
    explicit PracticeScreen(const PracticeDesign& design);

    // Adds a control of the derived screen to the layout on its design rectangle.
    void addPlace(QWidget* w, const DesignPlace& p);
    // Called by the derived constructor when all its controls exist.
    void finishLoad();

    // The differences of the screens.
    virtual void showPicture() {}
    virtual bool isCaseScreen() const = 0;
    // Widgets whose keys are their own (the picture pane).
    virtual bool ownsKeys(QObject*) const { return false; }

    bool unload() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void Option1_Selected(int i);
    void Check1_Toggled(int i, bool on);
    void restoreAnswer();
    void judgeAnswer(const std::string& answer, bool soundAlways);
    void countFirstAnswer(int pos, const std::string& answer, bool right);
    void playSound(bool right);
    // The question at pos has had its first answer counted in this pass.
    bool answeredBefore(int pos);
    // The first-correct rate in Label10 and the short explanation in Label4.
    void showRateAndExplanation();
    void startAutoTimer(QTimer* t, QComboBox* c, const char* boxName);
    void setDelay(QTimer* t, QComboBox* c);
    void endOfPass();
    // The marks of the run's start, written once its first question is painted.
    void writeRunMarks();
    void endRun(bool closeScreen);
    bool saveRow(const char* what);
    void applyTextFont();
    void fitDelayCaption(QCheckBox* check, QComboBox* combo, const char* words);
    bool handleKey(QKeyEvent* e);
    bool isForeignKey(const QKeyEvent* k) const;
    std::string& sheet(int pos);
    const std::string& key(int pos);
    void tellError(const std::string& what, const std::exception& e);

    PracticeDesign design_;
    ui::ProportionalLayout layout_;
    std::unique_ptr<ui::QuestionDisplay> display_;
    runs::FirstAnswers firstAnswers_;
    bool runEnded_ = false;
    long long elapsed_ = 0;
    int rate_ = 0;
    bool multi_ = false;          // the question on screen is answered by ticking
    bool settingMark_ = false;
    bool marksQueued_ = false;
    int textPoints_ = 12;
    // The key press last seen on a control that keeps its keys.
    struct {
        const QEvent* event = nullptr;
        quint64 timestamp = 0;
        int key = 0;
    } foreignKey_;
};

}  // namespace practice
