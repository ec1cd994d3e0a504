/*
 * Implements the practice screen shared by the plain and case screens. It builds every control,
 * places them from the design in twips, and drives one practice run kept in the shared state's
 * RunRecords. ShowQuestion draws the current row and replays any stored answer. Choosing an
 * option, or confirming ticked boxes, judges the answer against AnswerKey and records it in
 * AnswerSheet. The answer is counted and written only on its first answer in the pass. Running
 * past the last row offers a redo of wrong questions or ends the run. endRun writes the score row,
 * closes the run and the bank, and returns to the bank choice, guarded by runEnded_ so it happens
 * once. Subclasses call finishLoad after adding their own controls.
 */
#include "practice/PracticeScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <QTimer>
#include <climits>
#include <cmath>

#include "runs/FirstAnswers.h"
#include "runs/OPTklx.h"
#include "runs/ShownQuestion.h"
#include "runs/Scoring.h"
#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"
#include "ui/Controls.h"
#include "ui/Flow.h"
#include "ui/Pictures.h"

namespace practice {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Wave files played from the data directory for a right or a wrong answer.
const char* kRightWave = "mc2.wav";
const char* kWrongWave = "mc1.wav";

// Colours of the marks "√" and "×".
constexpr std::int32_t kRightMarkColour = 0x00008000;
constexpr std::int32_t kWrongMarkColour = 0x000000FF;
// Buttons of the practice screens.
constexpr std::int32_t kButtonColour = 0x0080FF80;

// The small controls' type (the settings boxes and the links).
constexpr double kSmallPoints = 10.5;
// The history line at the top left.
constexpr double kHistoryPoints = 12;

// The longest delay a timer can hold, in seconds.
constexpr int kMaxDelaySeconds = INT_MAX / 1000;

// Walks up the parent chain, so the line edit inside an editable combo box also counts as the
// combo.
bool InsideCombo(QObject* o) {
    for (; o; o = o->parent())
        if (qobject_cast<QComboBox*>(o)) return true;
    return false;
}

}  // namespace

PracticeScreen::PracticeScreen(const PracticeDesign& design)
    : design_(design), layout_(this, design.logicalWidth, design.logicalHeight), display_(nullptr) {
    buildControls();

    // Load: the run goes on until hand-in or closing.
    runEnded_ = false;
    auto& s = store::state();
    setWindowTitle(Q(s.RunTitle + "——共" + std::to_string(s.QuestionCount) + "题  " +
                     s.ProgramTitle + "  机号：" + s.MachineName));
    elapsed_ = 0;
    // A one-second tick: each tick adds one to elapsed_ for the 已用时间 line.
    Timer1->setInterval(1000);
    Timer1->start();
    // Colours are taken from the shared state only after every control exists.
    ApplyScreenColours();
}

PracticeScreen::~PracticeScreen() = default;

void PracticeScreen::buildControls() {
    const PracticeDesign& d = design_;
    auto label = [this](const char* name, double points, bool hei = false, bool bold = false) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setFont(hei ? ui::HeiFont(points, bold) : ui::SongFont(points, bold));
        return l;
    };
    auto check = [this](const char* name, const char* text, double points) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(name);
        c->setFont(ui::SongFont(points));
        return c;
    };
    // The given text is set as the edit text even when it is not among the items. NoInsert keeps
    // typed values out of the list.
    auto combo = [this](const char* name, const QStringList& items, const QString& text) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setFont(ui::SongFont(9));
        c->addItems(items);
        const int at = c->findText(text);
        if (at >= 0) c->setCurrentIndex(at);
        c->setEditText(text);
        return c;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        b->setFont(ui::SongFont(12));
        ui::StyleButton(b, kButtonColour);
        return b;
    };
    auto link = [this](const char* name, const char* text) {
        auto* l = new ui::ClickLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        l->setFont(ui::SongFont(kSmallPoints));
        l->setCursor(ui::pictures::HandCursor());
        ui::MakeTransparent(l);
        return l;
    };

    // Created from back to front: the stem's frame first, the marks over the stem.
    Label6 = label("Label6", kHistoryPoints);
    ui::MakeTransparent(Label6);
    Label10 = label("Label10", d.label10Points, true, true);
    ui::MakeTransparent(Label10);
    Label5 = label("Label5", 12);
    ui::MakeTransparent(Label5);
    Check4 = check("Check4", "标记本题", kSmallPoints);
    // The question: stem field, stem, option rows and the explanation line.
    display_ = std::make_unique<ui::QuestionDisplay>(this);
    Label8 = display_->Label8;
    Label2 = display_->Label2;
    Label3 = display_->Label3;
    Option1 = display_->Option1;
    Check1 = display_->Check1;
    Label4 = display_->Label4;
    Label11 = label("Label11", d.markPoints, true, true);
    Label11->setText(QStringLiteral("√"));
    Label12 = label("Label12", d.markPoints, true, true);
    Label12->setText(QStringLiteral("×"));
    for (QLabel* m : {Label11, Label12}) {
        ui::MakeTransparent(m);
        m->setAlignment(Qt::AlignCenter);
        // The marks let clicks through to the stem underneath them.
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        m->hide();
    }
    ui::SetForeColour(Label11, kRightMarkColour);
    ui::SetForeColour(Label12, kWrongMarkColour);

    // The spaces in this caption are widened later by fitDelayCaption to follow the delay box.
    Check2 = check("Check2", "自动翻页       秒", kSmallPoints);
    Combo1 = combo("Combo1", {"1", "2", "3", "4"}, "1");
    Check3 = check("Check3", "多选判断       秒", kSmallPoints);
    Combo2 = combo("Combo2", {"2", "3", "4"}, "3");
    Check5 = check("Check5", d.check5Caption, kSmallPoints);
    Command1 = button("Command1", "上一题");
    Command2 = button("Command2", "下一题");
    Command3 = button("Command3", "确定");
    Command4 = button("Command4", "交卷");
    Check6 = check("Check6", "文字加粗", kSmallPoints);
    Combo3 = combo("Combo3", d.combo3Items, "12");
    Image1 = new ui::ClickLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setCursor(ui::pictures::HandCursor());
    Image1->setToolTip(QStringLiteral("计算器"));
    ui::MakeTransparent(Image1);
    Label13 = link("Label13", d.label13Caption);
    Label9 = link("Label9", d.label9Caption);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer3 = new QTimer(this);
    Timer3->setObjectName("Timer3");

    // Design rectangles.
    for (const DesignPlace& p : d.places) {
        // A design place whose name matches no child widget is skipped without notice.
        if (auto* w = findChild<QWidget*>(QString::fromUtf8(p.name))) addPlace(w, p);
    }
    // Each of the five rows stacks a radio button and a check box on the same square, with the
    // option label to their right. Row i's top is rowTop + rowStep * i.
    for (int i = 0; i < 5; ++i) {
        const double top = d.rowTop + d.rowStep * i;
        addPlace(Option1[i], {"", d.boxLeft, top, d.boxSize, d.boxSize});
        addPlace(Check1[i], {"", d.boxLeft, top, d.boxSize, d.boxSize});
        addPlace(Label3[i], {"", d.labelLeft, top, d.labelWidth, d.labelHeight});
    }

    // The calculator picture is made after placing, so it matches the placed size.
    Image1->setPixmap(ui::pictures::Calculator(Image1->size()));

    // Events.
    for (int i = 0; i < 5; ++i) {
        connect(Label3[i], &ui::ClickLabel::clicked, this, [this, i] { Label3_Click(i); });
        // Only the switch to on judges. The group turning the previous button off is ignored.
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Selected(i);
        });
        connect(Check1[i], &QCheckBox::toggled, this, [this, i](bool on) { Check1_Toggled(i, on); });
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
    ui::OnListChoice(Combo3, this, [this](int i) { Combo3_Click(i); });
    // The delay boxes react to every edit of their text, typed or chosen.
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Change(); });
    connect(Combo2, &QComboBox::editTextChanged, this, [this] { Combo2_Change(); });
    connect(Label9, &ui::ClickLabel::clicked, this, [this] { Label9_Click(); });
    connect(Label13, &ui::ClickLabel::clicked, this, [this] { Label13_Click(); });
    connect(Image1, &ui::ClickLabel::clicked, this, [this] { Image1_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });

    ui::SetClientSizeTwips(this, d.clientWidth, d.clientHeight, false);
    // The window may shrink to half its design size and no further.
    setMinimumSize(ui::TwipsToPx(d.clientWidth / 2), ui::TwipsToPx(d.clientHeight / 2));
    ui::CentreOnScreen(this);
}

void PracticeScreen::addPlace(QWidget* w, const DesignPlace& p) {
    // At design size one logical unit is one twip: the control starts on its
    // design size, which the layout keeps where it does not stretch.
    ui::PlaceTwips(w, p.left, p.top, p.width, p.height);
    // The layout keeps the design rectangle and rescales it on every later layout pass.
    layout_.add(w, p.left, p.top, p.width, p.height, p.keep);
}

void PracticeScreen::finishLoad() {
    setFocusPolicy(Qt::StrongFocus);
    // The filter goes on every child that exists at this moment. Controls added after this call
    // get no key handling, which is why subclasses call it last.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    LayoutPracticeScreen();
}

// ---------------------------------------------------------------- display

std::string& PracticeScreen::sheet(int pos) {
    // Negative positions map to 0. The sheet grows with empty strings to reach pos, so a reference
    // can be returned for any position. A later resize invalidates earlier references.
    auto& s = store::state();
    if (pos < 0) pos = 0;
    if (static_cast<size_t>(pos) >= s.AnswerSheet.size()) s.AnswerSheet.resize(pos + 1);
    return s.AnswerSheet[pos];
}

const std::string& PracticeScreen::key(int pos) {
    auto& s = store::state();
    if (pos < 0) pos = 0;
    // Grows AnswerKey in the same way, so an unknown position yields an empty key.
    if (static_cast<size_t>(pos) >= s.AnswerKey.size()) s.AnswerKey.resize(pos + 1);
    return s.AnswerKey[pos];
}

void PracticeScreen::tellError(const std::string& what, const std::exception& e) { ui::Warn(what, e); }

void PracticeScreen::ShowQuestion() {
    auto& s = store::state();
    auto* rs = s.RunRecords.get();
    // Nothing is drawn unless a run row is current.
    if (!rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) return;
    try {
        const runs::ShownQuestion q = runs::CurrentQuestion();
        // While settingMark_ is raised, Check4_Click returns at once, so loading the row's mark
        // does not write it back.
        settingMark_ = true;
        Check4->setChecked(q.marked);
        settingMark_ = false;

        // Virtual hook; Formlxdt fills its picture pane here.
        showPicture();

        Label6->setText(Q(runs::HistoryLine(q)));
        ui::FitLine(Label6, kHistoryPoints);
        Label11->hide();
        Label12->hide();
        const auto kind = ui::QuestionDisplay::KindOf(q.tx);
        // multi_ decides, for the whole question, whether the radio buttons or the check boxes and
        // the confirm button are in use.
        multi_ = kind == ui::QuestionDisplay::Kind::Multiple;
        display_->Show(kind, q.position, q.stem, q.options);
        Command3->setVisible(multi_);
        // CurrentPos must be set before restoreAnswer, which reads it.
        s.CurrentPos = static_cast<store::Count>(q.position);
        restoreAnswer();
    } catch (const std::exception& e) {
        tellError("本题无法显示：", e);
    }
}

void PracticeScreen::restoreAnswer() {
    auto& s = store::state();
    const int pos = s.CurrentPos;
    // Taken as a copy, because setting a button below re-enters Option1_Selected, which rewrites
    // this sheet entry.
    const std::string stored = sheet(pos);
    if (stored.empty()) return;
    const int tx = static_cast<int>(s.RunRecords->Field("tx").toInt());
    if (!multi_) {
        // A single answer is one digit: "3" selects the third button, index 2. A digit outside 1
        // to 5, or a hidden row, leaves the answer unshown.
        const int k = stored[0] - '1';
        if (k < 0 || k > 4 || !Option1[k]->isVisibleTo(this)) return;
        // Selecting the button runs its handler as a repeated answer.
        Option1[k]->setChecked(true);
        // For tx 3, the full explanation replaces the short one that Option1_Selected has just
        // written, and the row colour and mark are set again.
        if (tx == 3) {
            Label4->setText(Q(runs::FullExplanation()));
            const bool right = MyFnMdl::IsRightAnswer(stored, key(pos));
            ui::SetBackColour(Label3[k], right ? s.DDcolor : s.DCcolor);
            (right ? Label11 : Label12)->show();
        }
        return;
    }
    // The whole answer decides the mark. Each digit then ticks its box, and its row takes the
    // right or the wrong colour depending on whether the key holds that digit. For example, stored
    // "134" against key "13" colours rows 1 and 3 right and row 4 wrong.
    const std::string& k = key(pos);
    (MyFnMdl::IsRightAnswer(stored, k) ? Label11 : Label12)->show();
    for (char d : stored) {
        const int i = d - '1';
        if (i < 0 || i > 4) continue;
        Check1[i]->setChecked(true);
        ui::SetBackColour(Label3[i], k.find(d) != std::string::npos ? s.DDcolor : s.DCcolor);
    }
    Label4->setText(Q(runs::FullExplanation()));
}

// ---------------------------------------------------------------- answering

bool PracticeScreen::saveRow(const char* what) {
    // RunRecords must be set; every caller checks this first.
    auto* rs = store::state().RunRecords.get();
    try {
        rs->Update();
        return true;
    } catch (const std::exception& e) {
        try {
            // The pending edit is cancelled so the row is not left half-changed. A failure to
            // cancel is swallowed, so the update error is the one reported.
            rs->CancelUpdate();
        } catch (...) {
        }
        store::prompter().Show(std::string("本题的") + what + "无法保存到题库：" + e.what() +
                                   "\n您可以继续答题，本题的这次改动没有记入题库。",
                               store::state().ProgramTitle, store::MsgIcon::Warning);
        return false;
    }
}

void PracticeScreen::playSound(bool right) {
    // Plays only while the sound box Check5 is ticked.
    if (Check5->isChecked())
        store::platform().PlayWave((MainMdl::DataDir() / (right ? kRightWave : kWrongWave)).string());
}

bool PracticeScreen::answeredBefore(int pos) { return firstAnswers_.Counted(pos); }

void PracticeScreen::countFirstAnswer(int pos, const std::string& answer, bool right) {
    // Counted in memory before the write, so a failed write still counts the answer for this pass.
    firstAnswers_.Count(pos, answer, right);
    playSound(right);
    try {
        runs::WriteFirstAnswer(right);
    } catch (const std::exception& e) {
        store::prompter().Show(std::string("本题的答题记录无法保存到题库：") + e.what() +
                                   "\n您可以继续答题，本题的这次改动没有记入题库。",
                               store::state().ProgramTitle, store::MsgIcon::Warning);
    }
}

void PracticeScreen::Option1_Selected(int i) {
    auto& s = store::state();
    auto* rs = s.RunRecords.get();
    if (!rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) return;
    // Every row is reset to the base colour before the chosen row is coloured.
    for (auto* l : Label3) ui::SetBackColour(l, s.TBcolor);
    // The record set's absolute position is the index into AnswerSheet and AnswerKey.
    const int pos = rs->AbsolutePosition();
    s.CurrentPos = static_cast<store::Count>(pos);
    // Read before any counting, so this answer is counted only if the position had no answer yet
    // in this pass.
    s.AnsweredBefore = answeredBefore(pos);
    std::string& answer = sheet(pos);
    answer = std::to_string(i + 1);
    const bool right = MyFnMdl::IsRightAnswer(answer, key(pos));
    if (!right) {
        ui::SetBackColour(Label3[i], s.DCcolor);
        Label11->hide();
        Label12->show();
    } else {
        Label11->show();
        Label12->hide();
        ui::SetBackColour(Label3[i], s.DDcolor);
    }
    // Only the first answer in a pass is counted, written and sounded. A changed single answer
    // only recolours the rows and moves the mark.
    if (!s.AnsweredBefore) countFirstAnswer(pos, answer, right);
    showRateAndExplanation();
}

void PracticeScreen::Label3_Click(int i) {
    // Clicks are blocked once the run has ended.
    if (i < 0 || i > 4 || runEnded_) return;
    auto* rs = store::state().RunRecords.get();
    if (!rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) return;
    // Rows the question does not use are ignored.
    if (!display_->RowShown(i)) return;
    display_->ChooseRow(i);   // the row takes its colour; an option is judged
    if (multi_) {
        // Enter now confirms, as it presses the focused button.
        Command3->setFocus();
        // With Check3 ticked, Timer3 confirms after the delay in Combo2. Every click restarts that
        // wait.
        if (Check3->isChecked()) startAutoTimer(Timer3, Combo2, "多选判断");
        return;
    }
    // A single-answer question either turns the page after Combo1's delay or puts focus on 下一题.
    if (Check2->isChecked())
        startAutoTimer(Timer2, Combo1, "自动翻页");
    else
        Command2->setFocus();
}

void PracticeScreen::Check1_Toggled(int i, bool on) {
    auto& s = store::state();
    // Ticking only marks the row as chosen. The right or wrong colours come on confirmation.
    ui::SetBackColour(Label3[i], on ? s.YXcolor : s.TBcolor);
}

std::string PracticeScreen::CollectTickedAnswer() {
    auto& s = store::state();
    const int pos = s.RunRecords->AbsolutePosition();
    s.CurrentPos = static_cast<store::Count>(pos);
    const std::string& k = key(pos);
    std::string answer;
    // The answer is built in row order, so ticking rows 3 and 1 gives "13". Each ticked row is
    // coloured by whether its digit appears in the key.
    for (int i = 0; i < 5; ++i) {
        if (!Check1[i]->isChecked()) continue;
        const char digit = static_cast<char>('1' + i);
        answer += digit;
        ui::SetBackColour(Label3[i], k.find(digit) != std::string::npos ? s.DDcolor : s.DCcolor);
    }
    // Read before the sheet is written. Command3_Click then decides whether to count the answer.
    s.AnsweredBefore = answeredBefore(pos);
    sheet(pos) = answer;
    return answer;
}

void PracticeScreen::Command3_Click() {
    // Stopped first, so a pending auto-confirm cannot run again after this one.
    Timer3->stop();
    auto& s = store::state();
    auto* rs = s.RunRecords.get();
    if (runEnded_ || !multi_ || !rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) return;
    const std::string answer = CollectTickedAnswer();
    const int pos = s.CurrentPos;
    Label11->hide();
    Label12->hide();
    const bool right = MyFnMdl::IsRightAnswer(answer, key(pos));
    if (!s.AnsweredBefore) {
        countFirstAnswer(pos, answer, right);   // plays the sound
    } else {
        playSound(right);   // on every confirmation
    }
    (right ? Label11 : Label12)->show();
    showRateAndExplanation();
    if (Check2->isChecked())
        startAutoTimer(Timer2, Combo1, "自动翻页");
    else
        Command2->setFocus();
}

void PracticeScreen::showRateAndExplanation() {
    auto& s = store::state();
    // rate_ is recomputed only once a first answer exists. Before that, the label shows its
    // starting value.
    if (s.FirstAnswerCount > 0) rate_ = runs::FirstCorrectRate();
    Label10->setText(QStringLiteral("首正率：%1%").arg(rate_));
    try {
        Label4->setText(Q(runs::ShortExplanation()));
    } catch (const std::exception& e) {
        tellError("本题的解析无法显示：", e);
    }
}

void PracticeScreen::Check4_Click() {
    if (settingMark_ || runEnded_) return;
    auto* rs = store::state().RunRecords.get();
    if (!rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) return;
    // The box already shows the state after the click, so that state is the one written.
    const bool on = Check4->isChecked();
    bool saved = false;
    try {
        rs->SetField("bz", store::Value(on));
        saved = saveRow("标记");
    } catch (const std::exception& e) {
        tellError("本题的标记无法保存到题库：", e);
    }
    // On any failure, the box is set back so it matches the row still stored in the bank.
    if (!saved) {
        settingMark_ = true;
        Check4->setChecked(!on);
        settingMark_ = false;
    }
}

// ---------------------------------------------------------------- timers

bool PracticeScreen::DelayMs(const QString& text, int& ms) {
    bool ok = false;
    // The text is trimmed and read as seconds; for example, " 1.5" gives 1500 ms. Non-numbers,
    // infinities, negatives and values above kMaxDelaySeconds are refused.
    const double seconds = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxDelaySeconds) return false;
    ms = static_cast<int>(std::nearbyint(seconds * 1000.0));   // halves to even
    return true;
}

void PracticeScreen::startAutoTimer(QTimer* t, QComboBox* c, const char* boxName) {
    int ms = 0;
    if (!DelayMs(c->currentText(), ms)) {
        t->stop();
        store::prompter().Show(std::string("“") + boxName + "”的秒数必须是 0 到 " +
                                   std::to_string(kMaxDelaySeconds) + " 之间的数字。",
                               store::state().ProgramTitle, store::MsgIcon::Warning);
        return;
    }
    // A zero delay means no automatic step at all.
    if (ms == 0) {
        t->stop();
        return;
    }
    // start(ms) also restarts a timer that is already running, so the wait counts from now.
    t->start(ms);
}

void PracticeScreen::setDelay(QTimer* t, QComboBox* c) {
    int ms = 0;
    // While typing, invalid or zero text only stops the timer, without the warning startAutoTimer
    // gives.
    if (!DelayMs(c->currentText(), ms) || ms == 0) {
        t->stop();
        return;
    }
    // A running timer restarts with the new delay; an idle one only keeps the delay for its next
    // start.
    if (t->isActive())
        t->start(ms);
    else
        t->setInterval(ms);
}

void PracticeScreen::Combo1_Change() { setDelay(Timer2, Combo1); }
void PracticeScreen::Combo2_Change() { setDelay(Timer3, Combo2); }

void PracticeScreen::Timer1_Timer() {
    // elapsed_ counts timer ticks, so it grows by one each second while the run goes on.
    ++elapsed_;
    Label5->setText(Q("已用时间 " + MyFnMdl::FormatTimeUsed(elapsed_)));
}

void PracticeScreen::Timer2_Timer() {
    // The repeating timer is used as a single shot: it is stopped before acting.
    Timer2->stop();
    // Nothing happens after the end of the run, or while the screen is hidden behind the editor or
    // the colour screen.
    if (runEnded_ || !isVisible()) return;
    Command2_Click();
}

void PracticeScreen::Timer3_Timer() {
    Timer3->stop();
    if (runEnded_ || !isVisible()) return;
    Command3_Click();
}

// ---------------------------------------------------------------- navigation

void PracticeScreen::Command1_Click() {
    // Any manual move cancels a pending page turn or confirmation.
    Timer2->stop();
    Timer3->stop();
    auto* rs = store::state().RunRecords.get();
    if (runEnded_ || !rs || !rs->IsOpen()) return;
    try {
        // At the first row, MovePrevious puts the cursor before it. MoveFirst brings it back, so
        // the first question stays on screen.
        if (!rs->AtBOF()) rs->MovePrevious();
        if (rs->RecordCount() > 0 && rs->AtBOF()) rs->MoveFirst();
    } catch (const std::exception& e) {
        tellError("无法转到上一题：", e);
        return;
    }
    ShowQuestion();
}

void PracticeScreen::Command2_Click() {
    Timer2->stop();
    Timer3->stop();
    auto* rs = store::state().RunRecords.get();
    if (runEnded_ || !rs || !rs->IsOpen()) return;
    try {
        // From the last row, MoveNext reaches EOF.
        if (!rs->AtEOF()) rs->MoveNext();
    } catch (const std::exception& e) {
        tellError("无法转到下一题：", e);
        return;
    }
    if (!rs->AtEOF()) {
        ShowQuestion();
        return;
    }
    // Passing the last row of a non-empty run ends the pass. An empty set does nothing.
    if (rs->RecordCount() > 0) endOfPass();
}

void PracticeScreen::writeRunMarks() {
    try {
        // Writes the marks the run left pending.
        OPTklx::WriteRunMarks();
    } catch (const std::exception& e) {
        // They stay pending: the run's next write tries them again.
        tellError("本次练习的题目标记暂时无法保存到题库（保存答题记录时将再试）：", e);
    }
}

void PracticeScreen::endOfPass() {
    auto& s = store::state();
    // When every question has a first-time right answer, the run ends without offering a redo.
    if (s.FirstRightCount >= s.QuestionCount) {
        store::prompter().Show("恭喜你，已全部正确！", s.ProgramTitle);
        EndPracticeRun();
        return;
    }
    if (store::prompter().Show("是否错题重做？", s.ProgramTitle, store::MsgIcon::Information,
                               store::MsgButtons::YesNo) != store::MsgResult::Yes) {
        EndPracticeRun();
        return;
    }
    try {
        // The current records are closed before RedoWrongQuestions opens the next set.
        s.RunRecords->Close();
    } catch (const std::exception& e) {
        tellError("本题的答题记录无法保存到题库：", e);
    }
    runs::RunStart redo;
    try {
        redo = OPTklx::RedoWrongQuestions();
    } catch (const std::exception& e) {
        tellError("无法开始错题重做：", e);
        EndPracticeRun();
        return;
    }
    // No redo set, or no records in the shared state, means nothing is left to redo.
    if (!redo.ok || !s.RunRecords) {
        store::prompter().Show("没有需要重做的题目。", s.ProgramTitle);
        EndPracticeRun();
        return;
    }
    // A new pass: every position may be counted once more.
    firstAnswers_.StartPass();
    show();
    raise();
    try {
        s.RunRecords->MoveFirst();
    } catch (const std::exception& e) {
        tellError("无法显示第一题：", e);
    }
    ShowQuestion();
}

void PracticeScreen::Command4_Click() {
    if (runEnded_) return;
    auto& s = store::state();
    // The same all-right test as at the end of a pass; a hand-in then needs no confirmation.
    if (s.FirstRightCount >= s.QuestionCount) {
        store::prompter().Show("恭喜你，已全部正确！", s.ProgramTitle);
        EndPracticeRun();
        return;
    }
    if (store::prompter().Show("还没有全部做完或做对，确认交卷？", s.ProgramTitle,
                               store::MsgIcon::Information,
                               store::MsgButtons::YesNo) == store::MsgResult::Yes)
        EndPracticeRun();
}

// ---------------------------------------------------------------- end of the run

void PracticeScreen::EndPracticeRun() { endRun(true); }

void PracticeScreen::endRun(bool closeScreen) {
    // Runs once: hand-in, end of pass and closing the window all end here.
    if (runEnded_) return;
    runEnded_ = true;
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    auto& s = store::state();
    // The first-correct rate is written as the run's score. Both scores are reset after the row is
    // written, so the next run starts from 0.
    s.RunScore = static_cast<float>(rate_);
    s.CorrectionScore = 0;
    s.TimeUsed = MyFnMdl::FormatTimeUsed(elapsed_);
    MyFnMdl::InsertScoreRow();   // tells the learner itself when the row cannot be written
    s.RunScore = 0;
    s.CorrectionScore = 0;
    if (s.RunRecords) {
        try {
            s.RunRecords->Close();
        } catch (const std::exception& e) {
            tellError("本题的答题记录无法保存到题库：", e);
        }
        // Resetting the pointer leaves the shared state without a run for the screens that follow.
        s.RunRecords.reset();
    }
    // The bank is closed before the bank choice is shown.
    MainMdl::CloseBankDb();
    ui::flow::Show(ui::ScreenName::BankChoice);
    // false when called from unload, where the window is already closing.
    if (closeScreen) ui::ScreenHost::instance().closeScreen(this);
}

bool PracticeScreen::unload() {
    // Closing the window ends the run like a confirmed hand-in.
    if (!runEnded_) endRun(false);
    // true lets the close go ahead.
    return true;
}

// ---------------------------------------------------------------- links and tools

void PracticeScreen::Label9_Click() {
    // The question editor works on the question on screen and returns to
    // the screen CaseMode names.
    auto* rs = store::state().RunRecords.get();
    if (runEnded_ || !rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) return;
    Timer2->stop();
    Timer3->stop();
    store::state().CaseMode = isCaseScreen();
    // The screen is hidden only if the editor appeared. The run goes on, with its auto timers
    // stopped.
    if (ui::flow::Show(ui::ScreenName::QuestionEditor)) hide();
}

void PracticeScreen::Label13_Click() {
    // The colour screen returns to the screen CaseMode names.
    if (runEnded_) return;
    Timer2->stop();
    Timer3->stop();
    store::state().CaseMode = isCaseScreen();
    QWidget* colours = nullptr;
    try {
        // An exception while showing the colour screen is treated as the screen not appearing.
        colours = ui::flow::Show(ui::ScreenName::Colours);
    } catch (const std::exception&) {
        colours = nullptr;
    }
    if (colours)
        hide();
    else
        ui::Tell("您的操作系统暂不支持此功能，请与开发者联系！");
}

void PracticeScreen::Image1_Click() {
    if (!store::platform().StartCalculator())
        store::prompter().Show("没有找到可以启动的计算器程序。", store::state().ProgramTitle,
                               store::MsgIcon::Information);
}

// ---------------------------------------------------------------- layout and text

void PracticeScreen::LayoutPracticeScreen() {
    // No layout while minimized.
    if (isMinimized()) return;
    layout_.apply();
    // The delay boxes keep their size while their check boxes stretch: the
    // gap in the caption widens with them, so that "秒" stays after the box.
    fitDelayCaption(Check2, Combo1, "自动翻页");
    fitDelayCaption(Check3, Combo2, "多选判断");
}

void PracticeScreen::fitDelayCaption(QCheckBox* check, QComboBox* combo, const char* words) {
    // The design caption has seven spaces, and the caption never gets fewer.
    constexpr int kDesignGap = 7;   // "自动翻页       秒"
    QStyleOptionButton opt;
    opt.initFrom(check);
    // Pixels from the check box's left edge to the start of its caption: the indicator width plus
    // the label spacing.
    const int textLeft = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, check) +
                         check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, check);
    const QFontMetrics m(check->font());
    const QString head = QString::fromUtf8(words);
    // At least one pixel, so the division below is always defined.
    const int space = std::max(1, m.horizontalAdvance(QLatin1Char(' ')));
    // Pixels from the end of the caption's words to the delay box's right edge. For example, box
    // right 199, check at x 100, text left 20 and words 60 wide give need 20; with 4-pixel spaces,
    // (20 + 3) / 4 = 5, raised to 7.
    const int need = combo->geometry().right() + 1 - check->x() - textLeft - m.horizontalAdvance(head);
    const int gap = std::max(kDesignGap, (need + space - 1) / space);
    check->setText(head + QString(gap, QLatin1Char(' ')) + QStringLiteral("秒"));
}

void PracticeScreen::resizeEvent(QResizeEvent* e) {
    // The base class handles the event first, then the controls are laid out for the new size.
    ui::Screen::resizeEvent(e);
    LayoutPracticeScreen();
}

void PracticeScreen::showEvent(QShowEvent* e) {
    ui::Screen::showEvent(e);
    LayoutPracticeScreen();
}

// Uses the last size chosen in Combo3 and the bold box Check6.
void PracticeScreen::applyTextFont() { display_->SetTextFont(textPoints_, Check6->isChecked()); }

void PracticeScreen::Combo3_Click(int index) {
    if (index < 0 || index >= Combo3->count()) return;
    bool ok = false;
    const int points = Combo3->itemText(index).toInt(&ok);
    // An item that is not a positive integer leaves the size unchanged.
    if (!ok || points <= 0) return;
    textPoints_ = points;
    applyTextFont();
}

void PracticeScreen::Check6_Click() { applyTextFont(); }

void PracticeScreen::ApplyScreenColours() {
    auto& s = store::state();
    // The window and the check boxes take FMcolor. The check boxes and the small labels use
    // ColorDz as text colour, and the rate line uses ColorSz.
    ui::SetBackColour(this, s.FMcolor);
    display_->ApplyColours();
    for (QCheckBox* c : {Check2, Check3, Check4, Check5, Check6}) {
        ui::SetBackColour(c, s.FMcolor);
        ui::SetForeColour(c, s.ColorDz);
    }
    for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(Label6),
                       static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label13)})
        ui::SetForeColour(w, s.ColorDz);
    ui::SetForeColour(Label10, s.ColorSz);
}

// ---------------------------------------------------------------- keyboard

bool PracticeScreen::handleKey(QKeyEvent* e) {
    // Keys with Ctrl, Alt or Meta, and every key after the end of the run, are left to the normal
    // handling.
    if (runEnded_ || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int k = e->key();
    // An option-row key clicks its row only when that row is visible, but the key is consumed
    // either way.
    if (const int row = ui::QuestionDisplay::RowOfKey(k); row >= 0) {
        if (Label3[row]->isVisibleTo(this)) Label3_Click(row);
        return true;
    }
    switch (k) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        Command1_Click();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        Command2_Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the focused button (after a confirmation that is
        // "下一题"); with no button focused it confirms a ticking question.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget());
            b && b->window() == this && b->isVisibleTo(this) && b->isEnabled()) {
            b->click();
        } else if (multi_ && Command3->isVisibleTo(this)) {
            Command3_Click();
        }
        return true;
    default:
        return false;
    }
}

bool PracticeScreen::eventFilter(QObject* o, QEvent* e) {
    // Queued once per screen. The zero-delay timer lets the write run after the paint event has
    // finished.
    if (o == this && e->type() == QEvent::Paint && !marksQueued_ && OPTklx::RunMarksPending()) {
        // The first question is being painted: the run's marks follow it.
        marksQueued_ = true;
        QTimer::singleShot(0, this, [this] { writeRunMarks(); });
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A key already claimed by a delay box or the picture pane passes on untouched as it
        // travels up to the screen.
        if (isForeignKey(k)) return false;
        if (InsideCombo(o) || ownsKeys(o)) {
            // The delay boxes and the picture pane keep their keys, also when
            // they pass them on to the screen.
            foreignKey_ = {e, k->timestamp(), k->key()};
            return false;
        }
        // A handled key is consumed, so the target widget never sees it.
        if (handleKey(k)) return true;
    }
    return ui::Screen::eventFilter(o, e);
}

bool PracticeScreen::isForeignKey(const QKeyEvent* k) const {
    // All three must match, since a later event may reuse the same address.
    return foreignKey_.event == k && foreignKey_.timestamp == k->timestamp() &&
           foreignKey_.key == k->key();
}

void PracticeScreen::keyPressEvent(QKeyEvent* e) {
    // Reached when a key travels up to the screen itself. Claimed or unhandled keys go on to the
    // base class.
    if (isForeignKey(e) || !handleKey(e)) ui::Screen::keyPressEvent(e);
}

}  // namespace practice
