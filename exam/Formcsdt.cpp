/*
 * Runs the test screen of a practice or exam run, one question at a time over the RunRecords
 * cursor of the shared state. Questions are read through runs::CurrentQuestion and drawn by a
 * QuestionDisplay. The learner's choices go into AnswerSheet at CurrentPos before every move,
 * hand-in or panel refresh. An ExamClock, built from ExamMinutes and HandInMinutes, ticks each
 * second: it enables "交卷" once the gate has passed and hands in at time up. A hand-in scores the
 * first attempt, hides the screen and shows the answer card, which either sends the learner back
 * here to correct or ends the run. All widgets sit in a proportional layout, and keys from every
 * child are routed through one filter.
 */
#include "exam/Formcsdt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "exam/QuestionPanel.h"
#include "runs/PanelStates.h"
#include "runs/Scoring.h"
#include "runs/ShownQuestion.h"
#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"
#include "ui/PicturePane.h"
#include "ui/Pictures.h"
#include "ui/ShwPic.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

using Keep = ui::ProportionalLayout::Keep;

// The design client area, which is also the logical space of the layout.
constexpr double kWidth = 12645;
constexpr double kHeight = 10215;
// These are the tops of the five option rows; each row's radio button and check box sit 150 twips
// below its row top.
constexpr double kRowTops[5] = {4320, 4965, 5610, 6255, 6915};
constexpr std::int32_t kButtonColour = 0x0080FF80;
constexpr std::int32_t kTitleColour = 0x000000FF;
// FitFont starts from this size when fitting the program title into Label14.
constexpr double kTitlePoints = 42;
constexpr double kSmallPoints = 10.5;

}  // namespace

// The members are built from the shared state at construction. The clock counts down from
// ExamMinutes with the HandInMinutes gate, and run_ starts from HandedIn. That is how the minutes
// saved by unload carry over to a screen built again.
Formcsdt::Formcsdt()
    : layout_(this, kWidth, kHeight),
      clock_(store::state().ExamMinutes, store::state().HandInMinutes),
      run_(store::state().HandedIn) {
    setObjectName("Formcsdt");
    buildControls();

    // Load: the title, the clock, the colours. The opener shows the question.
    auto& s = store::state();
    // The screen may not close on its own until a hand-in sets this flag.
    closingAllowed_ = false;
    const QString title = Q(s.ProgramTitle);
    Label14->setFont(ui::FitFont(title, Label14->size(), kTitlePoints));
    Label14->setText(title);
    setWindowTitle(Q(s.RunTitle + "——共" + std::to_string(s.QuestionCount) + "题  " + s.ProgramTitle +
                     "  机号：" + s.MachineName));
    Timer1->setInterval(1000);
    Timer1->start();
    ApplyScreenColours();
    // Handing in again after corrections is never barred by the gate, which
    // guards only the first hand-in.
    Command3->setEnabled(run_.scored());

    setFocusPolicy(Qt::StrongFocus);
    // Only children that exist at this point get the filter; widgets added later would not route
    // their keys through handleKey.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    layout_.apply();
}

Formcsdt::~Formcsdt() = default;

// The widget is placed now, and the same design rectangle is handed to the layout so later resizes
// scale it from the design size.
void Formcsdt::place(QWidget* w, double left, double top, double width, double height, Keep keep) {
    ui::PlaceTwips(w, left, top, width, height);
    layout_.add(w, left, top, width, height, keep);
}

void Formcsdt::buildControls() {
    auto label = [this](const char* name, double points) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setFont(ui::SongFont(points));
        ui::MakeTransparent(l);
        return l;
    };
    auto check = [this](const char* name, const char* text, double points) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(name);
        c->setFont(ui::SongFont(points));
        return c;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        b->setFont(ui::SongFont(12));
        ui::StyleButton(b, kButtonColour);
        return b;
    };

    // Under the pane: the program's title shows wherever the pane is hidden.
    Label14 = label("Label14", kTitlePoints);
    Label14->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label14, kTitleColour);
    place(Label14, 540, 480, 11415, 975);
    WebBrowser1 = new ui::PicturePane(this);
    WebBrowser1->setObjectName("WebBrowser1");
    place(WebBrowser1, 270, 120, 12015, 2055);
    // The pane stays hidden until a question with a picture shows it; display then hides the title
    // whenever the pane is visible.
    WebBrowser1->setVisible(false);

    Label6 = label("Label6", 12);
    place(Label6, 120, 2280, 5295, 375);
    Label5 = label("Label5", 12);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label5, 8280, 2280, 2175, 375);
    Check4 = check("Check4", "标记本题", kSmallPoints);
    place(Check4, 11280, 2280, 1215, 255, Keep::NotHeight);
    // The panel of question numbers (T), over the question while it is open.
    Command7 = new QPushButton(QStringLiteral("题号(T)"), this);
    Command7->setObjectName("Command7");
    Command7->setFont(ui::SongFont(kSmallPoints));
    Command7->setToolTip(QStringLiteral("题号面板：看哪些题已答、未答、已标记，点题号转到该题（键盘 T）"));
    ui::StyleButton(Command7, kButtonColour);
    place(Command7, 6600, 2235, 1275, 390);

    // display_ owns the question widgets; the screen keeps plain pointers to them only to place
    // them and connect their handlers.
    display_ = std::make_unique<ui::QuestionDisplay>(this);
    Label8 = display_->Label8;
    Label2 = display_->Label2;
    Label3 = display_->Label3;
    Option1 = display_->Option1;
    Check1 = display_->Check1;
    Label4 = display_->Label4;
    place(Label8, 240, 2640, 12135, 1575);
    place(Label2, 360, 2760, 12015, 1455);
    for (int i = 0; i < 5; ++i) {
        place(Label3[i], 600, kRowTops[i], 11775, 555);
        place(Option1[i], 220, kRowTops[i] + 150, 255, 255);
        place(Check1[i], 220, kRowTops[i] + 150, 255, 255);
    }

    Check3 = check("Check3", "显答案", 12);
    // The show-answers box is hidden until the first hand-in makes it visible.
    Check3->setVisible(false);
    place(Check3, 720, 7680, 1095, 375);
    Check2 = check("Check2", "自翻页", 12);
    place(Check2, 1920, 7680, 1095, 375);
    Command6 = button("Command6", "第一题");
    place(Command6, 3120, 7560, 1095, 615);
    Command1 = button("Command1", "上一题");
    place(Command1, 4320, 7575, 1095, 605);
    Command2 = button("Command2", "下一题");
    place(Command2, 5520, 7560, 1095, 615);
    Command5 = button("Command5", "最末题");
    place(Command5, 6720, 7560, 1095, 615);
    Command3 = button("Command3", "交卷");
    // The hand-in button starts disabled; the clock's gate or an already scored run enables it.
    Command3->setEnabled(false);
    place(Command3, 7920, 7560, 1095, 615);
    Check6 = check("Check6", "文字加粗", kSmallPoints);
    place(Check6, 9360, 7680, 1215, 366);
    Combo3 = new QComboBox(this);
    Combo3->setObjectName("Combo3");
    Combo3->setEditable(true);
    // The box is editable, but typed sizes are not added to the list; it starts at index 2, "12".
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->setFont(ui::SongFont(9));
    Combo3->addItems({"9", "10", "12", "14", "16", "18", "20", "24"});
    Combo3->setCurrentIndex(2);
    place(Combo3, 10560, 7680, 735, 360, Keep::PositionOnly);
    Image1 = new ui::ClickLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setCursor(ui::pictures::HandCursor());
    Image1->setToolTip(QStringLiteral("计算器"));
    ui::MakeTransparent(Image1);
    place(Image1, 11640, 7560, 720, 600);
    // The calculator picture is drawn after placement, so it is made at the label's placed size.
    Image1->setPixmap(ui::pictures::Calculator(Image1->size()));
    place(Label4, 135, 8280, 12375, 1935);
    // Created last, so the panel stacks above the question rows it covers while it is open.
    Panel1 = new QuestionPanel(this);
    place(Panel1, 120, 2640, 12255, 4860);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setSingleShot(true);

    for (int i = 0; i < 5; ++i) {
        connect(Label3[i], &ui::ClickLabel::clicked, this, [this, i] { Label3_Click(i); });
        // Only the radio button that turns on repaints: every row colour is reset first, then the
        // chosen row takes YXcolor.
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            display_->ResetRowColours();
            display_->SetRowColour(i, store::state().YXcolor);
        });
        // Multiple choice colours each row on its own: a ticked row takes YXcolor and an unticked
        // one returns to TBcolor.
        connect(Check1[i], &QCheckBox::toggled, this, [this, i](bool on) {
            auto& s = store::state();
            display_->SetRowColour(i, on ? s.YXcolor : s.TBcolor);
        });
    }
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Panel1, &QuestionPanel::chosen, this, [this](int p) { PanelJump(p); });
    // After the panel closes, focus goes back to its button, but only while the screen is visible.
    connect(Panel1, &QuestionPanel::closed, this, [this] {
        if (isVisible()) Command7->setFocus();
    });
    connect(Check4, &QCheckBox::clicked, this, [this] { Check4_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
    ui::OnListChoice(Combo3, this, [this](int i) { Combo3_Click(i); });
    connect(Image1, &ui::ClickLabel::clicked, this, [this] { Image1_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });

    ui::SetClientSizeTwips(this, kWidth, kHeight, false);
    // The window can shrink to half the design size and no further.
    setMinimumSize(ui::TwipsToPx(kWidth / 2), ui::TwipsToPx(kHeight / 2));
    ui::CentreOnScreen(this);
}

void Formcsdt::ApplyScreenColours() {
    auto& s = store::state();
    ui::SetBackColour(this, s.FMcolor);
    display_->ApplyColours();
    for (QCheckBox* c : {Check2, Check3, Check4, Check6}) {
        ui::SetBackColour(c, s.FMcolor);
        ui::SetForeColour(c, s.ColorDz);
    }
    ui::SetForeColour(Label5, s.ColorDz);
    ui::SetForeColour(Label6, s.ColorDz);
}

// ---------------------------------------------------------------- display

bool Formcsdt::onQuestion() const {
    // A question is on screen only while the cursor sits on a record; most handlers do nothing at
    // BOF, at EOF or with no open run.
    auto* rs = store::state().RunRecords.get();
    return rs && rs->IsOpen() && !rs->AtBOF() && !rs->AtEOF();
}

void Formcsdt::ShowQuestion() { display(true); }

void Formcsdt::RedisplayTestQuestion() { display(false); }

void Formcsdt::display(bool withPicture) {
    if (!onQuestion()) return;
    auto& s = store::state();
    // Shown after coming back from the card, the run switches to correcting mode, and the hand-in
    // button stays enabled from then on.
    run_.Correct();   // back from the answer card: correcting
    try {
        const runs::ShownQuestion q = runs::CurrentQuestion();
        // settingMark_ is held while the box is set from the record, and Check4_Click returns at
        // once while it is held.
        settingMark_ = true;
        Check4->setChecked(q.marked);
        settingMark_ = false;
        // Only ShowQuestion reloads the picture; RedisplayTestQuestion redraws the question text
        // and leaves the picture as it is.
        if (withPicture) {
            ShwPic::ShowQuestionPicture(*WebBrowser1);
            Label14->setVisible(!WebBrowser1->isVisibleTo(this));
        }
        // For a type outside 1..5 the method stops after the mark and the picture, and the
        // question area keeps its previous content.
        if (q.tx < 1 || q.tx > 5) return;
        Label6->setText(Q(runs::HistoryLine(q)));
        ui::FitLine(Label6, 12);
        display_->Show(ui::QuestionDisplay::KindOf(q.tx), q.position, q.stem, q.options);
        // CurrentPos is set here, and it is the position that RecordShownAnswer and showAnswers
        // use afterwards.
        s.CurrentPos = static_cast<store::Count>(q.position);
        // A choice already stored for this position is shown again.
        if (static_cast<size_t>(q.position) < s.AnswerSheet.size()) display_->Choose(s.AnswerSheet[q.position]);
        if (Check3->isChecked()) showAnswers();
        if (Panel1->isVisible()) refreshPanel();
    } catch (const std::exception& e) {
        ui::Warn("本题无法显示：", e);
    }
}

void Formcsdt::showAnswers() {
    auto& s = store::state();
    const int pos = s.CurrentPos;
    if (pos < 1 || static_cast<size_t>(pos) >= s.AnswerKey.size()) return;
    for (char d : s.AnswerKey[pos]) {
        // Key characters '1'..'5' map to rows 0..4, so the key "13" paints rows 0 and 2 in
        // DDcolor; rows that are not shown are skipped.
        const int i = d - '1';
        if (display_->RowShown(i)) {
            display_->SetRowColour(i, s.DDcolor);
            Label3[i]->repaint();
        }
    }
    Label4->setText(Q(runs::FullExplanation()));
}

void Formcsdt::RecordShownAnswer() {
    auto& s = store::state();
    const int pos = s.CurrentPos;
    if (pos < 1 || !onQuestion()) return;
    // The sheet grows to pos + 1 so that it is indexed directly by position; slot 0 is never
    // written.
    if (static_cast<size_t>(pos) >= s.AnswerSheet.size()) s.AnswerSheet.resize(pos + 1);
    s.AnswerSheet[pos] = display_->ShownAnswer();
}

// ---------------------------------------------------------------- choosing

void Formcsdt::Label3_Click(int i) {
    if (!display_->RowShown(i) || !onQuestion()) return;
    display_->ChooseRow(i);
    // With auto-advance on, the next question follows after 2 s for multiple choice, which leaves
    // time for more picks, and after 0.5 s otherwise.
    if (Check2->isChecked()) {
        Timer2->start(display_->kind() == ui::QuestionDisplay::Kind::Multiple ? 2000 : 500);
    } else {
        Command2->setFocus();
    }
}

void Formcsdt::Timer2_Timer() {
    Timer2->stop();
    // The timer does not move to the next question if the screen has been hidden meanwhile, for
    // example by a hand-in.
    if (isVisible()) Command2_Click();
}

void Formcsdt::Check4_Click() {
    // The mark is written straight into the current record's bz field. On failure the pending edit
    // is cancelled, ignoring any error from the cancel, and the box is put back to its previous
    // state.
    if (settingMark_ || !onQuestion()) return;
    auto* rs = store::state().RunRecords.get();
    const bool on = Check4->isChecked();
    try {
        rs->SetField("bz", store::Value(on));
        rs->Update();
        if (Panel1->isVisible()) refreshPanel();
        return;
    } catch (const std::exception& e) {
        try {
            rs->CancelUpdate();
        } catch (...) {
        }
        ui::Warn("本题的标记无法保存到题库：", e);
    }
    settingMark_ = true;
    Check4->setChecked(!on);
    settingMark_ = false;
}

void Formcsdt::Check3_Click() {
    // The choice on screen is saved first, because the redisplay restores the row choice from
    // AnswerSheet.
    RecordShownAnswer();
    if (Check3->isChecked())
        RedisplayTestQuestion();
    else
        Label4->clear();
    if (Panel1->isVisible()) refreshPanel();
}

// ---------------------------------------------------------------- panel of question numbers

void Formcsdt::Command7_Click() {
    if (Panel1->isVisible()) {
        Panel1->Close();
        return;
    }
    if (!onQuestion()) return;
    // Auto-advance is stopped so the question cannot move while the panel is open.
    Timer2->stop();
    RecordShownAnswer();   // the question on screen counts as it stands
    refreshPanel();
    Panel1->Open();
}

void Formcsdt::refreshPanel() {
    auto& s = store::state();
    std::vector<runs::RunRowFacts> rows;
    try {
        // If the rows cannot be read, the panel is still drawn, with no type per cell.
        rows = runs::ReadRunRows();
    } catch (const std::exception& e) {
        ui::Warn("题号面板无法读取本次的试题：", e);
    }
    std::vector<int> types(rows.size());
    for (size_t p = 0; p < rows.size(); ++p) types[p] = rows[p].tx;
    // Cells show right or wrong only after a hand-in, and only while the show-answers box is
    // visible and ticked.
    const bool judged = s.HandedIn && Check3->isVisible() && Check3->isChecked();
    Panel1->SetCells(runs::PanelCells(s.QuestionCount, s.AnswerSheet, s.AnswerKey, runs::MarksOf(rows), s.HandedIn,
                                      judged),
                     std::move(types), s.CurrentPos);
}

void Formcsdt::PanelJump(int position) {
    auto* rs = store::state().RunRecords.get();
    // Positions run from 1 to the record count; anything else leaves the panel open.
    if (!rs || position < 1 || position > rs->RecordCount()) return;
    Panel1->Close();
    go([position](store::RecordSet& r) { r.MoveTo(position); }, "无法转到这道题：");
    Command2->setFocus();
}

// ---------------------------------------------------------------- navigation

template <class Move>
void Formcsdt::go(Move move, const char* what) {
    // The shown answer is saved under the current CurrentPos before moving, so it stays with the
    // question it was given for. ShowQuestion then sets CurrentPos to the new record.
    Timer2->stop();
    auto* rs = store::state().RunRecords.get();
    if (!rs || !rs->IsOpen()) return;
    RecordShownAnswer();
    try {
        move(*rs);
    } catch (const std::exception& e) {
        // The answers stay in the answer sheet; the question on screen stays.
        ui::Warn(what, e);
        return;
    }
    ShowQuestion();
}

void Formcsdt::Command6_Click() {
    go([](store::RecordSet& rs) { rs.MoveFirst(); }, "无法转到第一题：");
}

void Formcsdt::Command1_Click() {
    go([](store::RecordSet& rs) {
        // A move back from the first question lands on BOF, and MoveFirst returns to it, so "上一题"
        // on question 1 stays on question 1.
        if (!rs.AtBOF()) rs.MovePrevious();
        if (rs.AtBOF() && rs.RecordCount() > 0) rs.MoveFirst();
    }, "无法转到上一题：");
}

void Formcsdt::Command2_Click() {
    go([](store::RecordSet& rs) {
        // Symmetric to the previous move: a move past the last question lands on EOF and MoveLast
        // returns to it.
        if (!rs.AtEOF()) rs.MoveNext();
        if (rs.AtEOF() && rs.RecordCount() > 0) rs.MoveLast();
    }, "无法转到下一题：");
}

void Formcsdt::Command5_Click() {
    go([](store::RecordSet& rs) { rs.MoveLast(); }, "无法转到最末题：");
}

// ---------------------------------------------------------------- clock and hand-in

void Formcsdt::Timer1_Timer() {
    // At time up the clock stops and the hand-in runs just as if the button had been pressed; on
    // other ticks the countdown text updates and the button is enabled once the gate has passed.
    if (clock_.tick() == runs::ExamClock::Tick::TimeUp) {
        Label5->setText(QStringLiteral("时间到！"));
        Timer1->stop();
        Command3_Click();
        return;
    }
    Label5->setText(Q(clock_.RemainingText()));
    if (clock_.handInAllowed()) Command3->setEnabled(true);
}

void Formcsdt::Command3_Click() {
    Panel1->Close();
    Check3->setVisible(true);
    Timer2->stop();
    closingAllowed_ = true;
    // The answer on screen is recorded before scoring, so it counts in the hand-in.
    RecordShownAnswer();
    handIn();
    // The screen stays loaded, with its answers and its countdown.
    hide();
    ui::flow::Show(ui::ScreenName::AnswerCard);
}

void Formcsdt::handIn() {
    auto& s = store::state();
    // run_.HandIn reports whether this is the first hand-in. Only a first one, with HandedIn not
    // yet set, records the time used, the score and the statistics; a later hand-in only keeps the
    // button enabled.
    const bool first = run_.HandIn();
    Command3->setEnabled(true);
    if (!first || s.HandedIn) return;
    s.HandedIn = true;
    s.TimeUsed = clock_.UsedText();
    s.RunScore = s.ExamScoring ? MyFnMdl::WeightedScore() : static_cast<float>(MyFnMdl::PercentCorrect());
    try {
        MyFnMdl::UpdateStatistics();
    } catch (const std::exception& e) {
        ui::Warn("本次答题记录无法记入题库（成绩不受影响）：", e);
    }
}

bool Formcsdt::unload() {
    auto& s = store::state();
    // The answer card ends the run (RunRecords released) or unloads the
    // screen after a hand-in: it goes without further action.
    if (closingAllowed_ && (!s.RunRecords || !isVisible())) return true;
    if (!s.RunRecords) return true;
    // A close while correcting hands in again and refuses the close, so the answer card comes up
    // instead.
    if (run_.scored()) {
        // Closed by the learner while correcting: hand in again, so that the
        // answer card (which ends the run) is on screen, and stay loaded.
        Command3_Click();
        return false;
    }
    // Closed before the hand-in: hand in, and count down from the minutes
    // left when the learner comes back from the answer card.
    Timer1->stop();
    Command3_Click();
    // The minutes left are capped at 32767 before narrowing, so a later screen counts down from
    // where this one stopped.
    s.ExamMinutes = static_cast<store::Count>(std::min<std::int64_t>(clock_.MinutesLeft(), 32767));
    return true;
}

// ---------------------------------------------------------------- text, tools, layout

void Formcsdt::Combo3_Click(int index) {
    if (index < 0 || index >= Combo3->count()) return;
    bool ok = false;
    const int points = Combo3->itemText(index).toInt(&ok);
    // Text that is not a number, or a size of zero or less, leaves the current size unchanged.
    if (!ok || points <= 0) return;
    textPoints_ = points;
    display_->SetTextFont(textPoints_, Check6->isChecked());
}

// Bold is toggled at the last valid size chosen in the box.
void Formcsdt::Check6_Click() { display_->SetTextFont(textPoints_, Check6->isChecked()); }

void Formcsdt::Image1_Click() {
    if (!store::platform().StartCalculator())
        store::prompter().Show("没有找到可以启动的计算器程序。", store::state().ProgramTitle,
                               store::MsgIcon::Information);
}

void Formcsdt::resizeEvent(QResizeEvent* e) {
    ui::Screen::resizeEvent(e);
    // A minimised window keeps its last layout.
    if (!isMinimized()) layout_.apply();
}

void Formcsdt::showEvent(QShowEvent* e) {
    ui::Screen::showEvent(e);
    // Applied again on show, since the screen comes back from hide() after the answer card.
    layout_.apply();
}

// ---------------------------------------------------------------- keyboard

bool Formcsdt::handleKey(QKeyEvent* e) {
    // Keys held with Ctrl, Alt or Meta are passed on, so shortcuts still reach the system.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const int k = e->key();
    // An option key picks its row just as a click on that row would.
    if (const int row = ui::QuestionDisplay::RowOfKey(k); row >= 0) {
        Label3_Click(row);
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
    case Qt::Key_Home:
        Command6_Click();
        return true;
    case Qt::Key_End:
        Command5_Click();
        return true;
    case Qt::Key_T:
        Command7_Click();
        return true;
    default:
        return false;
    }
}

bool Formcsdt::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        // The text-size box and the picture pane keep their keys.
        for (QObject* p = o; p; p = p->parent())
            if (p == Combo3 || p == WebBrowser1 || p == Panel1) return ui::Screen::eventFilter(o, e);
        if (handleKey(static_cast<QKeyEvent*>(e))) return true;
    }
    return ui::Screen::eventFilter(o, e);
}

void Formcsdt::keyPressEvent(QKeyEvent* e) {
    // This covers keys that reach the form itself rather than a filtered child.
    if (!handleKey(e)) ui::Screen::keyPressEvent(e);
}

namespace AnFmcsdt {
void ShowTestQuestion() { ui::flow::ShowCurrentQuestion(ui::ScreenName::TestScreen); }
}  // namespace AnFmcsdt
