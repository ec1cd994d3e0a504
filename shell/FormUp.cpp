/*
 * Builds the question editor and carries one question row through it. LoadQuestionEditor fills the
 * widgets from AnFmUP::LoadEditedQuestion and keeps the row in loaded_. edited() lays the widget
 * contents back over a copy of that row, and Command6_Click checks the copy with SaveRefusal
 * before SaveEditedQuestion writes it. The answer is a string of the digits '1'..'5' held in
 * Label6: the radio buttons set it for single-answer types, and CollectEditorAnswer sets it for
 * types answered by ticking. Each way out runs through backToPractice or unload, both guarded by
 * leaving_.
 */
#include "shell/FormUp.h"

#include <QKeyEvent>

#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/Controls.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"

namespace {

// Conversions between std::string and QString, both treating std::string as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr std::int32_t kBackColour = 0x00404080;
constexpr std::int32_t kStemColour = 0x00C0FFFF;
constexpr std::int32_t kOptionColour = 0x00FFC0FF;
constexpr std::int32_t kLabelColour = 0x00FFFFFF;
constexpr std::int32_t kAnswerColour = 0x0000FFFF;
constexpr std::int32_t kButtonColour = 0x0080FF80;
// Option row i starts at kRowTop + kRowStep*i twips, e.g. C (i=2) at 1560+1440=3000. The answer
// line takes the sixth slot, 1560+3600=5160.
constexpr double kRowTop = 1560, kRowStep = 720;

// With setTabChangesFocus, Tab moves to the next field instead of typing a tab into the text.
QPlainTextEdit* TextBox(QWidget* parent, const QString& name, std::int32_t colour) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(name);
    t->setFont(ui::SongFont(11));
    t->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: %1; }").arg(ui::VbColor(colour).name()));
    t->setTabChangesFocus(true);
    return t;
}

}  // namespace

FormUp::FormUp() : ui::Screen(nullptr) {
    setObjectName("FormUp");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, 10425, 8265);
    ui::SetBackColour(this, kBackColour);
    setFont(ui::SongFont(12));
    setWindowTitle(Q("题目修改，添加解析     " + store::state().ProgramTitle));

    auto label = [this](const char* name, const char* text, double l, double t, double w, double h) {
        auto* x = new QLabel(QString::fromUtf8(text), this);
        x->setObjectName(name);
        ui::SetForeColour(x, kLabelColour);
        ui::MakeTransparent(x);
        ui::PlaceTwips(x, l, t, w, h);
        return x;
    };
    Label1 = label("Label1", "Label1", 240, 240, 600, 375);
    Label1->setFont(ui::HeiFont(14, true));
    ui::SetForeColour(Label1, kAnswerColour);
    Text2 = TextBox(this, "Text2", kStemColour);
    Text2->setReadOnly(true);
    ui::PlaceTwips(Text2, 960, 120, 9240, 1335);
    // Each row has a radio button and a check box at the same place. LoadQuestionEditor shows one
    // set per question type.
    static const char* letters[5] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) {
        const double top = kRowTop + kRowStep * i;
        auto* o = new QRadioButton(QString::fromUtf8(letters[i]), this);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        ui::SetForeColour(o, kLabelColour);
        ui::PlaceTwips(o, 240, top + 150, 660, 360);
        Option1[i] = o;
        auto* c = new QCheckBox(QString::fromUtf8(letters[i]), this);
        c->setObjectName(QStringLiteral("Check1_%1").arg(i));
        ui::SetForeColour(c, kLabelColour);
        ui::PlaceTwips(c, 240, top + 150, 660, 360);
        c->hide();
        Check1[i] = c;
        OptionText[i] = TextBox(this, QStringLiteral("Text%1").arg(4 + i), kOptionColour);
        ui::PlaceTwips(OptionText[i], 960, top, 9240, 660);
        // A radio turning on writes its one-based number, e.g. C gives "3". Turning off is
        // ignored, because the newly chosen radio writes its own number.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Label6->setText(QString::number(i + 1));
        });
        // Any tick change rebuilds the whole code from all five boxes.
        connect(c, &QCheckBox::toggled, this, [this] { CollectEditorAnswer(); });
    }
    const double row = kRowTop + kRowStep * 5;
    label("Label2", "答案", 240, row + 60, 600, 330);
    Label6 = label("Label6", "答案", 900, row + 60, 1200, 330);
    ui::SetForeColour(Label6, kAnswerColour);
    label("Label4", "章号", 2400, row + 60, 600, 330);
    Text3 = new QLineEdit(this);
    Text3->setObjectName("Text3");
    // Four characters at most; the event filter below limits them to ASCII digits.
    Text3->setMaxLength(4);
    Text3->setAlignment(Qt::AlignCenter);
    Text3->installEventFilter(this);
    ui::PlaceTwips(Text3, 3060, row, 900, 420);
    label("LabelType", "题型", 4320, row + 60, 600, 330);
    Label5 = label("Label5", "题型", 4980, row + 60, 1500, 330);
    Label7 = label("Label7", "题型", 6600, row + 60, 600, 330);
    Label7->hide();   // the type travels with the row unchanged; Label5 shows it
    label("Label3", "解析", 240, row + 600, 600, 330);
    Text1 = TextBox(this, "Text1", kStemColour);
    ui::PlaceTwips(Text1, 960, row + 540, 9240, 1500);

    auto button = [this](const char* name, const char* text, double left, double width) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        ui::StyleButton(b, kButtonColour);
        ui::PlaceTwips(b, left, 7500, width, 555);
        return b;
    };
    Command6 = button("Command6", "保存后返回", 960, 1800);
    Command9 = button("Command9", "不保存返回", 3000, 1800);
    Command1 = button("Command1", "新增", 5040, 1200);
    // Command1 and Command3 stay disabled and have no click handlers connected.
    Command1->setEnabled(false);
    Command3 = button("Command3", "百度一下解析", 6480, 1800);
    Command3->setEnabled(false);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });

    // Runs after every widget exists, because it fills them and switches their visibility.
    LoadQuestionEditor();
    ui::CentreOnScreen(this);
}

void FormUp::LoadQuestionEditor() {
    try {
        // loaded_ keeps the fields the editor does not change, such as position and tx, so
        // edited() carries them into the save unchanged.
        loaded_ = AnFmUP::LoadEditedQuestion();
    } catch (const std::exception& e) {
        ui::Warn("这道题无法打开修改：", e);
        abandonLoad();
        return;
    }
    const auto& q = loaded_;
    const bool ticking = AnFmUP::AnsweredByTicking(q.tx);
    for (int i = 0; i < 5; ++i) {
        Option1[i]->setVisible(!ticking);
        Check1[i]->setVisible(ticking);
        Check1[i]->setChecked(false);
    }
    Label1->setText(QString::number(q.position));
    Text2->setPlainText(Q(q.stem));
    for (int i = 0; i < 5; ++i) OptionText[i]->setPlainText(Q(q.options[i]));
    Text3->setText(Q(q.chapter));
    Label7->setText(QString::number(q.tx));
    Label5->setText(Q(AnFmUP::TypeLine(q)));
    Text1->setPlainText(Q(q.explanation));
    // Cleared before the answer is replayed. Checking a widget fires its toggled handler, which
    // writes Label6 again from the checked widgets.
    Label6->clear();
    // Characters outside '1'..'5' are skipped. For ticking types every listed digit is ticked,
    // e.g. "134" ticks A, C and D and Label6 reads "134". For radio types the first valid digit
    // wins, since only one radio can be on.
    for (char d : q.answer) {
        const int i = d - '1';
        if (i < 0 || i > 4) continue;
        if (ticking) {
            Check1[i]->setChecked(true);
        } else {
            Option1[i]->setChecked(true);
            break;
        }
    }
}

// Digits come out in box order, not click order, e.g. ticking D and then A gives "14". With no box
// ticked the code is empty.
void FormUp::CollectEditorAnswer() {
    std::string code;
    for (int i = 0; i < 5; ++i)
        if (Check1[i]->isChecked()) code += static_cast<char>('1' + i);
    Label6->setText(Q(code));
}

// The answer is read from Label6, not from the widgets. The stem comes from the read-only Text2,
// so it matches the loaded row.
AnFmUP::EditedQuestion FormUp::edited() const {
    AnFmUP::EditedQuestion q = loaded_;
    q.stem = S(Text2->toPlainText());
    for (int i = 0; i < 5; ++i) q.options[i] = S(OptionText[i]->toPlainText());
    q.chapter = S(Text3->text());
    q.answer = S(Label6->text());
    q.explanation = S(Text1->toPlainText());
    return q;
}

bool FormUp::eventFilter(QObject* o, QEvent* e) {
    if (o == Text3 && e->type() == QEvent::KeyPress) {
        // The chapter box takes digits and the editing keys; any other
        // character is dropped.
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Drops printable text unless it is a single ASCII digit. Editing keys with empty or
        // non-printable text pass, and so does "7", while "a" or a full-width digit is swallowed.
        if (!t.isEmpty() && t[0].isPrint() && !(t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128))
            return true;
    }
    return ui::Screen::eventFilter(o, e);
}

// SaveRefusal returns an empty string when the row may be saved; otherwise its message is shown,
// nothing is written, and the editor stays open.
void FormUp::Command6_Click() {
    const AnFmUP::EditedQuestion q = edited();
    const std::string refusal = AnFmUP::SaveRefusal(q);
    if (!refusal.empty()) {
        ui::Tell(refusal);
        return;
    }
    try {
        AnFmUP::SaveEditedQuestion(q);
    } catch (const std::exception& e) {
        // Every field stays as typed; the row is as it was.
        ui::Warn("修改没有保存：", e);
        return;
    }
    backToPractice(true);
}

void FormUp::Command9_Click() { backToPractice(false); }

// Sets leaving_ first so unload does not repeat the return, then closes this screen. With
// redisplay, the practice screen is told to show the current question again before it is shown, so
// the saved edits appear.
void FormUp::backToPractice(bool redisplay) {
    leaving_ = true;
    const auto screen = store::state().CaseMode ? ui::ScreenName::CasePractice : ui::ScreenName::PlainPractice;
    ui::ScreenHost::instance().closeScreen(this);
    if (redisplay) ui::flow::ShowCurrentQuestion(screen);
    ui::flow::Show(screen);
}

// Returns without saving unless a button already handled the return. It always allows the close.
bool FormUp::unload() {
    if (!leaving_) {
        leaving_ = true;
        ui::flow::Show(store::state().CaseMode ? ui::ScreenName::CasePractice : ui::ScreenName::PlainPractice);
    }
    return true;
}
