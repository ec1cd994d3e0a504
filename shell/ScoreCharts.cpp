/*
 * Builds the score-charts window. The constructor lays out two chart views, each with an
 * explanation label covering the same rectangle, then opens the bank file and the score file,
 * draws the score lines once and draws the mastery bars for the bank chosen in the combo.
 * drawScores and drawMastery each show either their chart or their label, never both, and each
 * hands its view a fresh chart and deletes the one it replaced. A bank-file fault is kept in
 * bankError_ and shown in place of the bars; a score-file fault shows a warning and stops the
 * load. Changing the combo redraws only the bars.
 */
#include "shell/ScoreCharts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/Geometry.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr std::int32_t kBackColour = 0x00C0FFC0;   // as the score history
constexpr std::int32_t kTitleColour = 0x00C00000;
const QColor kPassColour(200, 30, 30);
const QColor kAnsweredColour(120, 170, 225);
const QColor kMasteredColour(40, 150, 80);
const QColor kWeakestColour(215, 50, 40);

// One colour per line, one dash per kind of run.
const QColor kLineColours[] = {QColor(31, 119, 180), QColor(44, 160, 44),  QColor(148, 103, 189),
                               QColor(255, 127, 14), QColor(23, 160, 180), QColor(140, 86, 75),
                               QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34)};

// Any group without its own case, Other included, falls through to a dotted pen.
Qt::PenStyle DashOf(runs::RunGroup g) {
    switch (g) {
    case runs::RunGroup::Practice: return Qt::SolidLine;
    case runs::RunGroup::Test: return Qt::DashLine;
    case runs::RunGroup::Mock: return Qt::DashDotLine;
    case runs::RunGroup::Other: break;
    }
    return Qt::DotLine;
}

QDateTime TimeOf(const runs::HandInTime& t) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// Animation is off, so a redraw after a combo change shows at once; the legend sits on the right
// of the plot.
QChart* NewChart(const QString& title) {
    auto* chart = new QChart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(title);
    chart->setTitleFont(ui::SongFont(10.5, true));
    chart->setBackgroundRoundness(4);
    chart->setMargins(QMargins(6, 4, 6, 4));
    chart->legend()->setFont(ui::SongFont(9));
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

void StyleAxis(QAbstractAxis* axis) {
    axis->setLabelsFont(ui::SongFont(9));
    axis->setTitleFont(ui::SongFont(9));
}

// The label starts hidden and is placed over its chart view; drawScores and drawMastery switch
// between the two. Rich text is needed because Explanation returns HTML.
QLabel* EmptyLine(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(ui::SongFont(10.5));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setTextFormat(Qt::RichText);
    l->setMargin(24);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; color: #505050; border: 1px solid #a0c8a0; }"));
    l->setVisible(false);
    return l;
}

// The bar's category: "第N章 label" for a chapter bank whose label has no
// number of its own, "（未做）" after a chapter not begun; unique, as the
// axis needs.
QStringList Categories(const std::vector<runs::ChapterMastery>& chapters, bool papers) {
    QStringList out;
    std::set<QString> seen;
    for (const auto& c : chapters) {
        QString text = Q(c.label);
        // A chart bank's label gains its number unless it already starts with 第: number 3 with
        // label "资产" becomes "第3章 资产". Paper banks are never numbered.
        if (!papers && c.number > 0 && !text.startsWith(QStringLiteral("第")))
            text = QStringLiteral("第%1章 %2").arg(c.number).arg(text);
        // Only a chapter that has questions and none answered is marked; one with no questions at
        // all gets no mark.
        if (c.all > 0 && c.answered == 0) text += QStringLiteral("（未做）");
        while (seen.count(text)) text += QLatin1Char(' ');
        // A repeated text gets trailing spaces until it is new: a second "A" becomes "A ", a third
        // "A  ".
        seen.insert(text);
        out << text;
    }
    return out;
}

// Rounds to the nearest whole percent, halves away from zero: 66.5 gives "67%".
QString Percent(double v) { return QString::number(std::lround(v)) + QLatin1Char('%'); }

// What an empty chart's place says: a headline and a line of explanation.
QString Explanation(const QString& headline, const QString& line) {
    // Both parts are HTML-escaped, so an error message containing < or & shows as written; an
    // empty line gives an empty second paragraph.
    return QStringLiteral("<p style='font-size:12pt; font-weight:bold; color:#404040'>%1</p><p>%2</p>")
        .arg(headline.toHtmlEscaped(), line.toHtmlEscaped());
}

}  // namespace

ScoreCharts::ScoreCharts() : ui::Screen(nullptr) {
    setObjectName(QStringLiteral("ScoreCharts"));
    setWindowTitle(QStringLiteral("成绩图表"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::SetClientSizeTwips(this, 13800, 10350);
    ui::SetBackColour(this, kBackColour);

    ChartView1 = new QChartView(this);
    ChartView1->setObjectName(QStringLiteral("ChartView1"));
    ChartView1->setRenderHint(QPainter::Antialiasing);
    ui::PlaceTwips(ChartView1, 150, 120, 13500, 4560);
    // Label2 covers exactly ChartView1's rectangle, as Label5 does ChartView2's below.
    Label2 = EmptyLine(this, "Label2");
    ui::PlaceTwips(Label2, 150, 120, 13500, 4560);

    Label3 = new QLabel(QStringLiteral("题库："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(ui::SongFont(10.5));
    ui::MakeTransparent(Label3);
    ui::PlaceTwips(Label3, 150, 4830, 780, 360);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(ui::SongFont(10.5));
    ui::PlaceTwips(Combo1, 930, 4800, 3600, 390);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(ui::SongFont(10.5));
    ui::MakeTransparent(Label4);
    ui::SetForeColour(Label4, 0x002832D7);   // kWeakestColour as &H00BBGGRR
    ui::PlaceTwips(Label4, 4740, 4830, 8910, 360);

    ChartView2 = new QChartView(this);
    ChartView2->setObjectName(QStringLiteral("ChartView2"));
    ChartView2->setRenderHint(QPainter::Antialiasing);
    ui::PlaceTwips(ChartView2, 150, 5310, 13500, 4260);
    Label5 = EmptyLine(this, "Label5");
    ui::PlaceTwips(Label5, 150, 5310, 13500, 4260);

    auto* hint = new QLabel(QStringLiteral("已掌握：做对的次数超过做题次数的一半。成绩为每次交卷的最初得分。"), this);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setFont(ui::SongFont(9));
    ui::MakeTransparent(hint);
    ui::SetForeColour(hint, kTitleColour);
    ui::PlaceTwips(hint, 150, 9720, 11400, 450);

    Command2 = new QPushButton(QStringLiteral("关闭"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(ui::SongFont(10.5));
    ui::PlaceTwips(Command2, 12195, 9690, 1455, 495);
    connect(Command2, &QPushButton::clicked, this, &ScoreCharts::Command2_Click);

    // Load: the banks (for the subjects and the bars), the score rows.
    auto& s = store::state();
    // The banks are read first because ScoreLines takes the bank list to title the score lines.
    try {
        auto bankDb = store::Db::Open(MainMdl::BankFile());
        banks_ = runs::ListBanks(*bankDb);
    } catch (const store::StoreError& e) {
        bankError_ = e.what();   // the scores still show, under their banks' titles
    }
    try {
        auto scoreDb = store::Db::Open(MainMdl::ScoreFile());
        lines_ = runs::ScoreLines(*scoreDb, banks_);
    } catch (const store::StoreError& e) {
        // After a score-file fault the constructor returns early, so neither chart is drawn and
        // the combo is never filled or connected.
        store::prompter().Show(e.what(), s.ProgramTitle, store::MsgIcon::Warning, store::MsgButtons::Ok);
        abandonLoad();
        return;
    }
    drawScores();

    // Index 0 is the default; when several banks match the session's table and subject, the last
    // match wins.
    int chosen = 0;
    for (size_t i = 0; i < banks_.size(); ++i) {
        // Items are added in banks_ order, so a combo index is also an index into banks_, which
        // drawMastery relies on.
        Combo1->addItem(Q(banks_[i].tkmc.empty() ? banks_[i].tkjm : banks_[i].tkmc));
        // The bank chosen last in this session comes first.
        if (banks_[i].tkname == s.BankTable && banks_[i].subjectCode == s.SubjectCode) chosen = static_cast<int>(i);
    }
    Combo1->setEnabled(!banks_.empty());
    if (!banks_.empty()) Combo1->setCurrentIndex(chosen);
    // The signal is connected only after the items and the current index are set, so filling the
    // combo does not trigger extra redraws; the one explicit drawMastery call follows.
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScoreCharts::Combo1_Click);
    // With no banks, -1 makes drawMastery show the empty-list or bank-error explanation.
    drawMastery(banks_.empty() ? -1 : chosen);
    ui::CentreOnScreen(this);
}

void ScoreCharts::drawScores() {
    const bool empty = lines_.empty();
    ChartView1->setVisible(!empty);
    Label2->setVisible(empty);
    if (empty) {
        Label2->setText(Explanation(
            QStringLiteral("还没有成绩记录"),
            QStringLiteral("每次交卷以后，这里按交卷时间画出各科练习、测试和模拟的成绩曲线，并画出 60 分及格线。")));
        return;
    }

    QChart* chart = NewChart(QStringLiteral("历次成绩"));
    QDateTime first, last;
    double top = 100;
    // Line i takes colour i modulo nine, so the tenth line reuses the first colour; the dash tells
    // practice, test and mock apart.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const runs::ScoreLine& line = lines_[i];
        auto* series = new QLineSeries(chart);
        series->setName(Q(line.Label()));
        for (const runs::ScorePoint& p : line.points) {
            const QDateTime t = TimeOf(p.when);
            // The x value is milliseconds since the epoch, the unit QDateTimeAxis reads.
            series->append(static_cast<qreal>(t.toMSecsSinceEpoch()), p.score);
            // first and last track the earliest and latest hand-in over all lines; top starts at
            // 100 so the axis never ends below full marks.
            if (!first.isValid() || t < first) first = t;
            if (!last.isValid() || t > last) last = t;
            top = std::max(top, p.score);
        }
        QPen pen(kLineColours[i % std::size(kLineColours)]);
        pen.setWidthF(2);
        pen.setStyle(DashOf(line.group));
        series->setPen(pen);
        series->setPointsVisible(true);
        series->setMarkerSize(7);
        chart->addSeries(series);
    }

    // A little room on both sides; a single day spans the whole day.
    qint64 span = first.secsTo(last);
    // Hand-ins all within one hour are widened by 12 hours on each side; otherwise 5% of the span
    // is added on each side, so a 20-day span gains one day at each end.
    if (span < 3600) {
        first = first.addSecs(-43200);
        last = last.addSecs(43200);
    } else {
        first = first.addSecs(-span / 20);
        last = last.addSecs(span / 20);
    }
    // The span is measured again after padding because the date format below depends on the padded
    // range.
    span = first.secsTo(last);

    // The pass mark is drawn as a series across the padded range so it appears in the legend;
    // added last, it still gets both axes in the loop below.
    auto* pass = new QLineSeries(chart);
    pass->setName(QStringLiteral("及格线 60 分"));
    pass->append(static_cast<qreal>(first.toMSecsSinceEpoch()), runs::kPassMark);
    pass->append(static_cast<qreal>(last.toMSecsSinceEpoch()), runs::kPassMark);
    QPen passPen(kPassColour);
    passPen.setWidthF(1.5);
    passPen.setStyle(Qt::DashLine);
    pass->setPen(passPen);
    chart->addSeries(pass);

    auto* x = new QDateTimeAxis(chart);
    // A padded span of up to three days shows hours and minutes (one busy hour pads to 24 hours
    // and lands here); a longer span within one year shows month and day; one crossing years shows
    // the full date.
    x->setFormat(span <= 3 * 86400                   ? QStringLiteral("MM-dd hh:mm")
                 : first.date().year() == last.date().year() ? QStringLiteral("MM-dd")
                                                              : QStringLiteral("yyyy-MM-dd"));
    x->setRange(first, last);
    x->setTickCount(6);
    StyleAxis(x);
    auto* y = new QValueAxis(chart);
    // The top rounds up to a multiple of ten: a highest score of 100 keeps 100, and 105 gives 110.
    y->setRange(0, std::ceil(top / 10) * 10);
    y->setTickCount(6);
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(QStringLiteral("分"));
    StyleAxis(y);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The axes are added to the chart before every series, the pass line included, is attached to
    // both.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // The view gives up its previous chart without deleting it, so it is deleted here after the
    // swap; on the first draw this is the view's own initial chart.
    QChart* old = ChartView1->chart();
    ChartView1->setChart(chart);
    delete old;
}

// The index maps straight into banks_; -1, sent when the combo has no current item, takes the
// explanation path.
void ScoreCharts::Combo1_Click(int index) { drawMastery(index); }

void ScoreCharts::drawMastery(int bank) {
    // The results are cleared first, so a failed or empty draw leaves no stale weakest line and
    // weakest() returns -1.
    chapters_.clear();
    weakest_ = -1;
    Label4->clear();
    QString why;
    if (bank < 0 || static_cast<size_t>(bank) >= banks_.size()) {
        why = bankError_.empty() ? Explanation(QStringLiteral("题库文件中没有题库"), QString())
                                 : Explanation(QStringLiteral("题库文件无法读取，各章的掌握情况不能显示"), Q(bankError_));
    } else {
        try {
            // The bank file is opened afresh on each draw, so a read fault affects only this
            // bank's bars and another bank can still be chosen.
            auto bankDb = store::Db::Open(MainMdl::BankFile());
            chapters_ = runs::MasteryByChapter(*bankDb, banks_[bank]);
            weakest_ = runs::WeakestChapter(chapters_);
        } catch (const store::StoreError& e) {
            why = Explanation(QStringLiteral("这个题库无法读取，各章的掌握情况不能显示"), Q(e.what()));
        }
    }
    // papers is set only for a valid bank; it switches the wording from chapters to papers and
    // turns off chapter numbering in Categories.
    const bool papers = bank >= 0 && static_cast<size_t>(bank) < banks_.size() && banks_[bank].papers;
    const QString unit = papers ? QStringLiteral("套试卷") : QStringLiteral("章");
    // With no fault and still no weakest chapter, the explanation says nothing in this bank has
    // been answered yet.
    if (why.isEmpty() && weakest_ < 0)
        why = Explanation(QStringLiteral("这个题库还没有做过的题"),
                          QStringLiteral("做题以后，这里按%1画出已做题目和已掌握题目所占的比例，做过的%2中最弱的一%3标成红色。")
                              .arg(papers ? QStringLiteral("试卷") : QStringLiteral("章"),
                                   papers ? QStringLiteral("试卷") : QStringLiteral("各章"), unit));
    ChartView2->setVisible(why.isEmpty());
    Label5->setVisible(!why.isEmpty());
    if (!why.isEmpty()) {
        Label5->setText(why);
        return;
    }

    // Reached only with an empty explanation, which here means weakest_ is not negative.
    // Categories on this one chapter gives the same 第N章 and （未做） text as its bar, without the
    // spaces the full list may add.
    const runs::ChapterMastery& w = chapters_[weakest_];
    Label4->setText(QStringLiteral("最弱的一%1：%2（已做 %3，已掌握 %4）")
                        .arg(unit, Categories({w}, papers).front(), Percent(w.AnsweredShare()),
                             Percent(w.MasteredShare())));

    QChart* chart = NewChart(papers ? QStringLiteral("各套试卷的掌握情况") : QStringLiteral("各章的掌握情况"));
    auto* answered = new QBarSet(QStringLiteral("已做"));
    auto* mastered = new QBarSet(QStringLiteral("已掌握"));
    answered->setColor(kAnsweredColour);
    mastered->setColor(kMasteredColour);
    for (const auto& c : chapters_) {
        // Shares are rounded so the "@value%" labels show whole numbers: 66.6 is drawn as 67.
        answered->append(std::round(c.AnsweredShare()));
        mastered->append(std::round(c.MasteredShare()));
    }
    // The weakest chapter's two bars in red, the answered share lighter.
    answered->setSelectedColor(kWeakestColour.lighter(150));
    mastered->setSelectedColor(kWeakestColour);
    for (QBarSet* set : {answered, mastered}) {
        set->setBorderColor(set->color().darker(120));
        set->setLabelColor(QColor(40, 40, 40));
        set->setLabelFont(ui::SongFont(8));
        set->selectBar(weakest_);
    }
    auto* series = new QHorizontalBarSeries(chart);
    series->append(answered);
    series->append(mastered);
    series->setBarWidth(0.8);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value%"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);

    auto* categories = new QBarCategoryAxis(chart);
    categories->append(Categories(chapters_, papers));
    // A horizontal bar axis would otherwise put the first category at the bottom.
    categories->setReverse(true);   // the first chapter on top
    StyleAxis(categories);
    auto* share = new QValueAxis(chart);
    share->setRange(0, 100);
    share->setTickCount(6);
    // "%d%%" labels ticks such as "40%".
    share->setLabelFormat(QStringLiteral("%d%%"));
    StyleAxis(share);
    chart->addAxis(categories, Qt::AlignLeft);
    chart->addAxis(share, Qt::AlignBottom);
    series->attachAxis(categories);
    series->attachAxis(share);
    QChart* old = ChartView2->chart();
    ChartView2->setChart(chart);
    delete old;
}

void ScoreCharts::Command2_Click() { ui::ScreenHost::instance().close<ScoreCharts>(); }
