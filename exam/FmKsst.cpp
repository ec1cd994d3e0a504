/*
 * Builds and runs the settings screen for simulated exams. It has two boxes for the exam's minutes
 * and the minutes before hand-in, and for each question type a count box and a points box placed
 * over the blank runs of that type's row caption, plus three deduction options. The constructor
 * loads every value from store::state(), hides the rows of types whose AvailableCounts is 0 and
 * moves later rows up into their place. Every count edit passes through countChanged, which caps
 * it at the bank's available questions, and every edit rewrites the row totals and the grand
 * total. Command1_Click checks, stores and saves the values, and puts the old ones back if saving
 * throws; Command3 and Command4 only fill the boxes with fixed presets.
 */
#include "exam/FmKsst.h"

#include <QFontMetrics>
#include <algorithm>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "runs/ExamSettings.h"
#include "store/Ports.h"
#include "store/Settings.h"
#include "store/SharedState.h"
#include "ui/Controls.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"

namespace {

// Converts a std::string to a QString as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr std::int32_t kBackColour = 0x00FFC0FF;
constexpr std::int32_t kBlue = 0x00FF0000;
constexpr std::int32_t kRed = 0x000000FF;
constexpr std::int32_t kButtonColour = 0x0080FF80;
const char* const kTypeNames[6] = {"", "单项选择", "多项选择", "判断选择", "不定选择", "不定选择"};
const QString kGap = QStringLiteral("      ");
// Count box and points box of each type; rows' label tops and box tops (twips, in the frame).
constexpr int kCountBox[6] = {0, 3, 4, 5, 6, 11};
// Type t's count box is Text[kCountBox[t]] and its points box Text[kPointsBox[t]]: type 2 uses
// Text4 and Text8, type 5 Text11 and Text12; Text1 and Text2 hold the minutes.
constexpr int kPointsBox[6] = {0, 7, 8, 9, 10, 12};
constexpr double kRowTops[6] = {0, 360, 720, 1080, 1440, 1920};
// Indexed like Option1: option i stands for a deduction of kDeductions[i] points.
constexpr float kDeductions[3] = {0, 1, 0.5f};

// True only for a single character from '0' to '9'.
bool Digit(const QString& t) { return t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9'); }

}  // namespace

FmKsst::FmKsst() : ui::Screen(nullptr) {
    setObjectName("FmKsst");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, 6240, 5850);
    ui::SetBackColour(this, kBackColour);
    setWindowTitle(QStringLiteral("全真模拟考试设置"));
    setFont(ui::SongFont(12));

    Label7 = new QLabel(QStringLiteral("根据考试或模拟实际需要进行调整。"), this);
    Label7->setObjectName("Label7");
    Label7->setFont(ui::SongFont(10.5));
    Label7->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label7, kBlue);
    ui::MakeTransparent(Label7);
    ui::PlaceTwips(Label7, 240, 240, 5775, 375);

    auto* timeFrame = new QGroupBox(QStringLiteral("设置时间"), this);
    timeFrame->setObjectName("Frame1");
    ui::PlaceTwips(timeFrame, 240, 720, 5775, 855);
    auto* typeFrame = new QGroupBox(QStringLiteral("设置题型"), this);
    typeFrame->setObjectName("Frame2");
    ui::PlaceTwips(typeFrame, 240, 1680, 5775, 3375);

    for (int i = 1; i <= 12; ++i) {
        // Boxes 1 and 2 go in the time frame and 3 to 12 in the type frame; each sends its events
        // through this screen's eventFilter, and Text is used from index 1.
        auto* t = new QLineEdit(i <= 2 ? timeFrame : typeFrame);
        t->setObjectName(QStringLiteral("Text%1").arg(i));
        t->setFont(ui::SongFont(12));
        t->setAlignment(Qt::AlignCenter);
        t->setMaxLength(3);
        t->installEventFilter(this);
        t->resize(ui::TwipsToPx(495), ui::TwipsToPx(360));
        Text[i] = t;
    }
    auto* timeRow = new QLabel(QStringLiteral("考试时间共") + kGap + QStringLiteral("分钟，") + kGap +
                                   QStringLiteral("分钟后允许交卷"),
                               timeFrame);
    timeRow->setObjectName("Label1");
    ui::PlaceTwips(timeRow, 360, 360, 5295, 360);
    // lower() puts the caption under the boxes laid over its gaps.
    timeRow->lower();
    placeBoxes(timeRow, Text[1], Text[2]);

    QLabel** rows[6] = {nullptr, &Label2, &Label3, &Label4, &Label5, &Label9};
    const char* rowNames[6] = {"", "Label2", "Label3", "Label4", "Label5", "Label9"};
    for (int t = 1; t <= 5; ++t) {
        auto* l = new QLabel(typeFrame);
        l->setObjectName(rowNames[t]);
        ui::PlaceTwips(l, 360, kRowTops[t], 5295, 360);
        l->lower();
        *rows[t] = l;
    }
    Label8 = new QLabel(QStringLiteral("判断题做错倒扣"), typeFrame);
    Label8->setObjectName("Label8");
    ui::PlaceTwips(Label8, 360, 2520, 1920, 300);
    const char* deductions[3] = {"0分", "1分", "0.5分"};
    const double lefts[3] = {2280, 3360, 4680};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(deductions[i]), typeFrame);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        ui::PlaceTwips(o, lefts[i], 2520, 1000, 300);
        Option1[i] = o;
    }
    // The default choice; the constructor later checks the option matching the stored deduction
    // instead.
    Option1[2]->setChecked(true);
    Label6 = new QLabel(typeFrame);
    Label6->setObjectName("Label6");
    Label6->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label6, kRed);
    ui::PlaceTwips(Label6, 120, 3000, 5535, 300);

    auto button = [this](const char* name, const char* caption, double left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setFont(ui::SongFont(12));
        ui::StyleButton(b, kButtonColour);
        ui::PlaceTwips(b, left, 5160, 975, 495);
        return b;
    };
    Command3 = button("Command3", "实务", 660);
    Command4 = button("Command4", "经济法", 1920);
    Command1 = button("Command1", "保存", 3300);
    Command2 = button("Command2", "返回", 4620);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    // Load: rows of the types the bank lacks give their place to the next.
    auto& s = store::state();
    // A moved row takes the y of the row it replaces, caption and both boxes.
    auto moveRow = [this](int from, int to) {
        rowLabel(from)->move(rowLabel(from)->x(), rowLabel(to)->y());
        countBox(from)->move(countBox(from)->x(), countBox(to)->y());
        pointsBox(from)->move(pointsBox(from)->x(), pointsBox(to)->y());
    };
    auto hideRow = [this](int t) {
        rowLabel(t)->hide();
        countBox(t)->hide();
        pointsBox(t)->hide();
    };
    for (int t = 1; t <= 5; ++t) {
        rowLabel(t)->setText(QString::fromUtf8(kTypeNames[t]) + QStringLiteral("共") + kGap +
                             QStringLiteral("题，每题") + kGap + QStringLiteral("分，共 0 分"));
        placeBoxes(rowLabel(t), countBox(t), pointsBox(t));
        // The boxes' tops are then set to the row's top, replacing the y that placeBoxes centred.
        countBox(t)->move(countBox(t)->x(), ui::TwipsToPx(kRowTops[t]));
        pointsBox(t)->move(pointsBox(t)->x(), ui::TwipsToPx(kRowTops[t]));
    }
    // Rows fold upward: with no type 3, row 4 takes row 3's place; with no type 4, row 5 takes row
    // 4's current place, so with neither, row 5 ends on row 3's line.
    if (s.AvailableCounts[3] == 0) {
        hideRow(3);
        Label8->hide();
        for (auto* o : Option1) o->hide();
        moveRow(4, 3);
    }
    if (s.AvailableCounts[4] == 0) {
        hideRow(4);
        moveRow(5, 4);
    }
    if (s.AvailableCounts[5] == 0) hideRow(5);

    Text[1]->setText(QString::number(s.ExamMinutes));
    Text[2]->setText(QString::number(s.HandInMinutes));
    for (int t = 1; t <= 5; ++t) {
        const int box = kCountBox[t];
        // The handlers are connected before the boxes are filled, so a stored count above
        // AvailableCounts is cut back while loading.
        connect(Text[box], &QLineEdit::textChanged, this, [this, t] { countChanged(t); });
        connect(Text[kPointsBox[t]], &QLineEdit::textChanged, this, [this] { recomputeTotals(); });
        Text[box]->setText(QString::number(s.TypeCounts[t]));
        Text[kPointsBox[t]]->setText(Q(runs::ShortNumber(s.TypePoints[t])));
    }
    recomputeTotals();
    for (int i = 0; i < 3; ++i)
        if (s.JudgeDeduction == kDeductions[i]) Option1[i]->setChecked(true);
    ui::CentreOnScreen(this);
}

QLineEdit* FmKsst::countBox(int t) const { return Text[kCountBox[t]]; }
QLineEdit* FmKsst::pointsBox(int t) const { return Text[kPointsBox[t]]; }
QLabel* FmKsst::rowLabel(int t) const {
    QLabel* rows[6] = {nullptr, Label2, Label3, Label4, Label5, Label9};
    return rows[t];
}

void FmKsst::placeBoxes(QLabel* row, QLineEdit* first, QLineEdit* second) {
    // The boxes lie over the blank runs of the caption.
    row->setFont(ui::SongFont(12));
    // The caption must hold two kGap runs; each box is centred across its run's width and
    // vertically on the row.
    const QFontMetrics m(row->font());
    const QString text = row->text();
    const int gap1 = text.indexOf(kGap);
    const int gap2 = text.indexOf(kGap, gap1 + kGap.size());
    const int gapWidth = m.horizontalAdvance(kGap);
    const int y = row->y() + (row->height() - first->height()) / 2;
    first->move(row->x() + m.horizontalAdvance(text.left(gap1)) + (gapWidth - first->width()) / 2, y);
    second->move(row->x() + m.horizontalAdvance(text.left(gap2)) + (gapWidth - second->width()) / 2, y);
}

bool FmKsst::eventFilter(QObject* o, QEvent* e) {
    // Text11 takes any key; leaving it rounds its count.
    if (e->type() == QEvent::FocusOut && o == Text[11]) Text11_LostFocus();
    if (e->type() != QEvent::KeyPress) return ui::Screen::eventFilter(o, e);
    auto* box = qobject_cast<QLineEdit*>(o);
    const int i = box ? std::find(Text.begin(), Text.end(), box) - Text.begin() : -1;
    if (i < 1 || i > 12 || i == 11) return ui::Screen::eventFilter(o, e);
    const QString t = static_cast<QKeyEvent*>(e)->text();
    // Editing and moving keys pass; of the typed characters only digits (and
    // one "." in a points box).
    if (t.isEmpty() || t == QLatin1String("\b") || !t[0].isPrint() || Digit(t)) return false;
    // Points boxes are Text7 to Text10 and Text12, since Text11 returned above. A "." passes only
    // when the box has none; a second one beeps and is dropped like any other character.
    const bool points = i >= 7;
    if (points && t == QLatin1String(".")) {
        if (!box->text().contains(QLatin1Char('.'))) return false;
        store::platform().Beep();
    }
    return true;   // dropped
}

void FmKsst::countChanged(int t) {
    auto& s = store::state();
    QLineEdit* box = countBox(t);
    // setText emits textChanged again, which calls back into this method; settingCap_ keeps that
    // nested call from capping again. With 58 available, typing 100 is replaced by 58.
    if (!settingCap_ && runs::LeadingNumber(box->text().toStdString()) > s.AvailableCounts[t]) {
        settingCap_ = true;
        box->setText(QString::number(s.AvailableCounts[t]));
        settingCap_ = false;
    }
    recomputeTotals();
}

void FmKsst::recomputeTotals() {
    double count = 0;
    float points = 0;
    for (int t = 1; t <= 5; ++t) {
        // Returns without writing anything while any box or row label is missing.
        if (!countBox(t) || !pointsBox(t) || !rowLabel(t)) return;   // still building
        const double n = runs::LeadingNumber(countBox(t)->text().toStdString());
        const float p = static_cast<float>(runs::LeadingNumber(pointsBox(t)->text().toStdString()));
        // A row's total is count × points in float: 24 questions at 1.5 give 36; Label6 shows the
        // summed counts and row totals.
        const float product = static_cast<float>(n) * p;
        rowLabel(t)->setText(QString::fromUtf8(kTypeNames[t]) + QStringLiteral("共") + kGap +
                             QStringLiteral("题，每题") + kGap + QStringLiteral("分，共 ") +
                             Q(runs::ShortNumber(product)) + QStringLiteral(" 分"));
        count += n;
        points += product;
    }
    Label6->setText(QStringLiteral("共 %1 题，合计 ").arg(static_cast<long long>(count)) +
                    Q(runs::ShortNumber(points)) + QStringLiteral(" 分"));
}

void FmKsst::Text11_LostFocus() {
    // Raised to a whole number of 5-question cases, each step read anew (the
    // cap to the bank's case questions applies at every step).
    const struct {
        int low, high, to;
    } steps[] = {{0, 5, 5}, {5, 10, 10}, {10, 15, 15}, {15, 20, 20}, {20, 25, 25}};
    // Each step reads Text11 again, since an earlier step's setText may have changed it: 3 becomes
    // 5, and the next step sees 5 and leaves it; 12 becomes 15. Values above 25 become 25, and 0
    // stays.
    for (const auto& st : steps) {
        const double v = runs::LeadingNumber(Text[11]->text().toStdString());
        if (v > st.low && v < st.high) Text[11]->setText(QString::number(st.to));
    }
    if (runs::LeadingNumber(Text[11]->text().toStdString()) > 25) Text[11]->setText(QStringLiteral("25"));
}

void FmKsst::fill(const std::array<int, 6>& counts, const std::array<float, 6>& points) {
    // Resets both minute boxes, every count and points box and the deduction to 0.5; count values
    // pass through countChanged's cap. Nothing is saved.
    Text[1]->setText(QStringLiteral("120"));
    Text[2]->setText(QStringLiteral("0"));
    for (int t = 1; t <= 5; ++t) {
        countBox(t)->setText(QString::number(counts[t]));
        pointsBox(t)->setText(Q(runs::ShortNumber(points[t])));
    }
    Option1[2]->setChecked(true);
}

void FmKsst::Command3_Click() {
    fill({0, 24, 12, 10, 0, 15}, {0, 1.5f, 2, 1, 0, 2});
    ui::Tell("已恢复成实务默认1，保存后更新！");
}

void FmKsst::Command4_Click() {
    fill({0, 24, 15, 10, 0, 12}, {0, 1.5f, 2, 1, 0, 2});
    ui::Tell("已恢复成经济法默认2，保存后更新！");
}

void FmKsst::Command1_Click() {
    auto value = [this](int i) { return runs::LeadingNumber(Text[i]->text().toStdString()); };
    std::array<double, 6> counts{};
    for (int t = 1; t <= 5; ++t) counts[t] = value(kCountBox[t]);
    // CheckSettings sees only the minutes and the counts; on any problem the message is shown and
    // the state is left unchanged.
    const auto problem = runs::CheckSettings(value(1), value(2), counts);
    if (problem != runs::SettingsProblem::None) {
        ui::Tell(runs::ProblemText(problem));
        return;
    }
    auto& s = store::state();
    // A scratch SharedState holds only the five fields this method changes, to put them back if
    // saving throws.
    store::SharedState before;
    before.ExamMinutes = s.ExamMinutes;
    before.HandInMinutes = s.HandInMinutes;
    before.TypeCounts = s.TypeCounts;
    before.TypePoints = s.TypePoints;
    before.JudgeDeduction = s.JudgeDeduction;
    for (int t = 1; t <= 5; ++t) {
        s.TypeCounts[t] = runs::WholeCount(counts[t]);
        s.TypePoints[t] = static_cast<float>(value(kPointsBox[t]));
    }
    s.ExamMinutes = runs::WholeCount(value(1));
    s.HandInMinutes = runs::WholeCount(value(2));
    // If no option is checked, JudgeDeduction keeps its value.
    for (int i = 0; i < 3; ++i)
        if (Option1[i]->isChecked()) s.JudgeDeduction = kDeductions[i];
    try {
        // SaveExamSettings is handed the state with the new values already in it.
        store::SaveExamSettings(s);
    } catch (const std::exception& e) {
        // Nothing was written: the settings in effect stay as they were.
        s.ExamMinutes = before.ExamMinutes;
        s.HandInMinutes = before.HandInMinutes;
        s.TypeCounts = before.TypeCounts;
        s.TypePoints = before.TypePoints;
        s.JudgeDeduction = before.JudgeDeduction;
        ui::Warn("设置没有保存：", e);
        return;
    }
    ui::Tell("已保存修改并更新参数！");
}

void FmKsst::Command2_Click() {
    // The screen closes only when the notice screen has been shown.
    if (ui::flow::Show(ui::ScreenName::ExamNotice)) ui::ScreenHost::instance().closeScreen(this);
}
