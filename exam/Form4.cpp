/*
 * Implements the answer card shown after each hand-in. It lists every position of the run as "n√"
 * or "n×", counts the right answers and shows the score of the first hand-in. The constructor
 * reads AnswerSheet and AnswerKey from the shared state and rewinds RunRecords. A click on a
 * position moves RunRecords there and brings the test screen back on that question. "结束考试"
 * computes CorrectionScore, then in order releases RunRecords, closes the bank, writes the score
 * row, shows the start board, clears HandedIn and RunScore, and closes this card and the test
 * screen. Three link labels blink on a 500 ms timer and turn bold and magenta under the pointer
 * through the event filter.
 */
#include "exam/Form4.h"

#include <QEvent>
#include <QListWidget>
#include <QPushButton>

#include "runs/Scoring.h"
#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr std::int32_t kBackColour = 0x00C0FFC0;
constexpr std::int32_t kListColour = 0x00C0E0FF;
constexpr std::int32_t kRed = 0x000000FF;
constexpr std::int32_t kBlue = 0x00FF0000;
constexpr std::int32_t kMagenta = 0x00FF00FF;
constexpr std::int32_t kButtonColour = 0x0080FF80;
constexpr int kColumnsInView = 15;

// A score as a short decimal: 85, 72.5.
std::string ScoreText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace

Form4::Form4() : ui::Screen(nullptr) {
    setObjectName("Form4");
    // No close box, no minimise button: the run ends only by "结束考试".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, 10890, 5550);
    ui::SetBackColour(this, kBackColour);
    // With mouse tracking on, mouseMoveEvent fires without a pressed button, so moving over the
    // card's background clears the link highlight.
    setMouseTracking(true);

    auto label = [this](const QString& name, const char* text, double l, double t, double w, double h) {
        auto* x = new QLabel(QString::fromUtf8(text), this);
        x->setObjectName(name);
        x->setFont(ui::SongFont(14.25));
        ui::MakeTransparent(x);
        ui::PlaceTwips(x, l, t, w, h);
        return x;
    };
    const struct {
        const char* text;
        double left, width;
    } line[6] = {{"共", 960, 375}, {"题", 1920, 375}, {"您目前做对", 2400, 1575},
                 {"题", 4800, 375}, {"您的最初得分是", 5520, 2175}, {"分", 8640, 495}};
    // The index table is the identity, so the six fixed words fill Label1[0..5] in reading order
    // and slot 6 is left for the score.
    const int index[6] = {0, 1, 2, 3, 4, 5};
    for (int k = 0; k < 6; ++k)
        Label1[index[k]] = label(QStringLiteral("Label1_%1").arg(index[k]), line[k].text, line[k].left, 480,
                                 line[k].width, 375);
    Label1[6] = label("Label1_6", "", 7680, 480, 975, 375);
    QFont scoreFont = ui::SongFont(14.25, true);
    scoreFont.setItalic(true);
    Label1[6]->setFont(scoreFont);
    ui::SetForeColour(Label1[6], kRed);
    // The question count sits in the gap between "共" and "题", and the right count, Label3, sits
    // between "您目前做对" and "题".
    Label2 = label("Label2", "", 1320, 480, 495, 375);
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = label("Label3", "", 4080, 480, 495, 375);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(ui::SongFont(15, true));
    ui::SetForeColour(Label3, kRed);
    for (QLabel* l : {Label2, Label3, Label1[6]}) ui::FitLine(l, l->font().pointSizeF(), 9);

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFont(ui::SongFont(15));
    ui::PlaceTwips(List1, 315, 960, 10200, 3060);
    // Items fill a column from top to bottom and then wrap into the next column to the right, so a
    // long run scrolls sideways only; the vertical bar is switched off.
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setUniformItemSizes(true);
    List1->setStyleSheet(QStringLiteral("QListWidget { background-color: %1; }")
                             .arg(ui::VbColor(kListColour).name()));
    const int rowHeight = QFontMetrics(List1->font()).height() + 6;
    // Each cell is a fixed fraction of the list's width. For a list 680 px wide, (680 - 4) / 15
    // gives cells 45 px wide, so fifteen columns are in view at once.
    List1->setGridSize(QSize((List1->width() - 4) / kColumnsInView, rowHeight));

    Command2 = new QPushButton(QStringLiteral("结束考试"), this);
    Command2->setObjectName("Command2");
    Command2->setFont(ui::SongFont(14.25));
    ui::StyleButton(Command2, kButtonColour);
    ui::PlaceTwips(Command2, 7800, 4320, 2055, 975);

    Label8 = label("Label8", "使用中遇到问题，请看程序附带的帮助页，或点击下方“软件更新”。", 1080, 4320, 6600, 330);
    Label5 = label("Label5", "意见和建议请点击“QQ留言”，写下您遇到的问题，我们会尽快改进。", 360, 4680, 7320, 330);
    for (QLabel* l : {Label8, Label5}) ui::FitLine(l, 10.5, 8);

    auto link = [this](const char* name, const char* text, double left) {
        auto* l = new ui::ClickLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        l->setFont(ui::SongFont(10.5));
        ui::SetForeColour(l, kBlue);
        ui::MakeTransparent(l);
        l->setCursor(ui::pictures::LinkPointer());
        l->setMouseTracking(true);
        // The card filters each link's events, so entering or moving over a link reaches
        // eventFilter and highlights it.
        l->installEventFilter(this);
        ui::PlaceTwips(l, left, 5160, 1215, 375);
        return l;
    };
    Label7 = link("Label7", "软件更新", 1080);
    Label4 = link("Label4", "我的淘宝", 2820);
    Label6 = link("Label6", "QQ留言", 4560);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);

    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    // Both a mouse click and keyboard activation pass the row from 0; List1_Click adds 1 for the
    // record position.
    connect(List1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // The lambdas read links_ at click time, so the links loaded at the end of the constructor are
    // the ones opened.
    connect(Label7, &ui::ClickLabel::clicked, this, [this] { open(links_.update); });
    connect(Label4, &ui::ClickLabel::clicked, this, [this] { open(links_.shop); });
    connect(Label6, &ui::ClickLabel::clicked, this, [this] { open(links_.contact); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // Load: the positions with their marks, the counts, the first score.
    auto& s = store::state();
    setWindowTitle(Q(s.RunTitle + "--评分  " + s.ProgramTitle));
    right_ = 0;
    // Positions run from 1. A position missing from either the answer sheet or the key counts as
    // wrong, and the item for position 7 reads "7√" or "7×" at list row 6.
    for (int i = 1; i <= s.QuestionCount; ++i) {
        const bool right = static_cast<size_t>(i) < s.AnswerSheet.size() &&
                           static_cast<size_t>(i) < s.AnswerKey.size() &&
                           MyFnMdl::IsRightAnswer(s.AnswerSheet[i], s.AnswerKey[i]);
        if (right) ++right_;
        auto* item = new QListWidgetItem(Q(std::to_string(i) + (right ? "√" : "×")), List1);
        item->setForeground(right ? QColor(0, 110, 0) : QColor(200, 0, 0));
        item->setTextAlignment(Qt::AlignCenter);
    }
    Label2->setText(QString::number(s.QuestionCount));
    Label3->setText(QString::number(right_));
    // RunScore holds the score of the first hand-in; corrections made later never change this
    // figure.
    Label1[6]->setText(Q(ScoreText(s.RunScore)));
    links_ = ui::LoadMakerLinks();
    try {
        if (s.RunRecords && s.RunRecords->IsOpen()) s.RunRecords->MoveFirst();
    } catch (const std::exception&) {
        // The card moves the run again when a question is chosen.
    }
    ui::CentreOnScreen(this);
    Timer1->start();
}

void Form4::List1_Click(int index) {
    auto& s = store::state();
    // index is the list row from 0, so only rows 0..QuestionCount-1 are valid; a row outside that
    // range, or no open run, is ignored.
    if (index < 0 || index >= s.QuestionCount || !s.RunRecords) return;
    try {
        s.RunRecords->MoveTo(index + 1);
    } catch (const std::exception& e) {
        ui::Warn("无法转到这道题：", e);
        return;
    }
    // If the test screen cannot be shown, the card stays open with the run where it is.
    if (!ui::flow::Show(ui::ScreenName::TestScreen)) return;
    ui::flow::ShowCurrentQuestion(ui::ScreenName::TestScreen);
    ui::ScreenHost::instance().closeScreen(this);
}

void Form4::Command2_Click() {
    auto& s = store::state();
    // Fewer right answers than questions means some are still uncorrected. Any answer but OK
    // returns with the card and the run untouched, so a wrong position can still be clicked.
    if (right_ < s.QuestionCount) {
        if (store::prompter().Show("您还没有全部订正，确定退出吗？\r取消后点击做错题号可返回修改。", s.ProgramTitle,
                                   store::MsgIcon::Information,
                                   store::MsgButtons::OkCancel) != store::MsgResult::Ok)
            return;
        // A card with every answer right scores 100 straight away; otherwise the correction score
        // uses the same weighted or percent rule as the first hand-in.
        s.CorrectionScore =
            s.ExamScoring ? MyFnMdl::WeightedScore() : static_cast<float>(MyFnMdl::PercentCorrect());
    } else {
        s.CorrectionScore = 100;
    }
    // The blinking stops before the run is taken down.
    Timer1->stop();
    // End of the run: its rows, the bank, the score row, the start board.
    if (s.RunRecords) {
        try {
            // A failed close is only warned about, and the records are released either way, so the
            // run ends even when the marks could not be written.
            s.RunRecords->Close();
        } catch (const std::exception& e) {
            ui::Warn("本题的标记无法保存到题库：", e);
        }
        s.RunRecords.reset();
    }
    MainMdl::CloseBankDb();
    MyFnMdl::InsertScoreRow();   // tells the learner itself when the row cannot be written
    ui::flow::Show(ui::ScreenName::StartBoard);
    // Clearing these two values lets the next run start unscored.
    s.HandedIn = false;
    s.RunScore = 0;
    auto& host = ui::ScreenHost::instance();
    host.closeScreen(this);
    // RunRecords is already released at this point, and Formcsdt::unload lets the test screen go
    // without another hand-in when RunRecords is empty.
    ui::flow::Close(ui::ScreenName::TestScreen);
}

void Form4::open(const std::string& url) {
    if (!store::platform().OpenUrl(url))
        store::prompter().Show("无法打开网页：" + url, store::state().ProgramTitle, store::MsgIcon::Warning);
}

void Form4::Timer1_Timer() {
    // Label4 takes the opposite of its current bold state and the two outer links take the reverse
    // of that, so emphasis swaps between the middle link and the outer pair on every 500 ms tick.
    // The next tick also resets whatever highlight left behind.
    const bool b = !Label4->font().bold();
    for (auto* l : {Label7, Label4, Label6}) {
        QFont f = l->font();
        f.setBold(l == Label4 ? b : !b);
        l->setFont(f);
    }
}

// The link under the pointer turns bold and magenta and the others return to plain blue; passing
// nullptr clears all three.
void Form4::highlight(ui::ClickLabel* over) {
    for (auto* l : {Label7, Label4, Label6}) {
        QFont f = l->font();
        f.setBold(l == over);
        l->setFont(f);
        ui::SetForeColour(l, l == over ? kMagenta : kBlue);
    }
}

bool Form4::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
        // Only the three link labels react to hover; other filtered objects pass straight through.
        if (auto* l = qobject_cast<ui::ClickLabel*>(o); l && (l == Label7 || l == Label4 || l == Label6))
            highlight(l);
    }
    return ui::Screen::eventFilter(o, e);
}

void Form4::mouseMoveEvent(QMouseEvent* e) {
    highlight(nullptr);
    ui::Screen::mouseMoveEvent(e);
}
