/*
 * Builds and drives the shared picker screen. The constructor lays out the controls, and the
 * derived screen later calls finishLoad, which reads the bank's totals and chapters into the list
 * and selects row 0. Choosing a row, a history filter or a type box writes ChapterFilter or
 * HistoryFilter in the shared state. Picking then recounts AvailableCounts per type, and the
 * ticked types are summed into pickedTotal_ and shown in Label1. startPractice turns the ticked
 * boxes into TypeCounts and RunSize, and closes this screen only once the run's screen has opened.
 */
#include "pickers/QuestionPicker.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include "runs/OPTklx.h"
#include "runs/Picking.h"
#include "store/Db.h"
#include "store/MainMdl.h"
#include "store/Ports.h"
#include "ui/Controls.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"
#include "ui/Recovery.h"

namespace pickers {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string N(int n) { return std::to_string(n); }

constexpr std::int32_t kBackColour = 0x0000FF00;
constexpr std::int32_t kRed = 0x000000FF;

// Design of the window, in twips.
constexpr double kClientWidth = 12180;
constexpr double kClientHeight = 6840;
constexpr double kRowHeight = 375;    // one chapter row
constexpr double kRowGap = 70;        // between chapter rows
constexpr double kFilterStep = 370;   // between filter rows
constexpr double kTypeStep = 375;     // between type boxes
// Chapter labels: the list's width less the box, the frame and a scroll bar.
constexpr double kChapterLabelWidth = 3960;

// One caption per history filter; index i is the value Option1_Click passes to
// Picking::HistoryFilterFor.
const char* const kFilterCaptions[9] = {
    "所选章节总题数", "原来已做过题目", "从来没做过题目", "从来没做错题目", "一次及以上做错",
    "二次及以上做错", "三次及以上做错", "目前还没有掌握", "选择已标记试题"};
// Indexed by question type 1..5 like typeBoxes_; entry 0 is empty so that the index equals the
// type.
const char* const kTypeNames[6] = {"", "单项选择", "多项选择", "判断选择", "不定选择", "不定选择"};

// Buttons: a pale plate with a green rim.
constexpr std::int32_t kButtonColour = 0x00E8FBF4;

}  // namespace

QuestionPicker::QuestionPicker(const PickerKind& kind) : kind_(kind) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();
}

void QuestionPicker::finishLoad() {
    connect(Image1, &ui::ClickLabel::clicked, this, [this] { Image1_Click(); });
    // When the bank cannot be read, load has already told the learner, and abandonLoad gives the
    // screen up.
    if (!load()) abandonLoad();
}

void QuestionPicker::buildControls() {
    setFont(ui::SongFont(12));
    ui::SetBackColour(this, kBackColour);
    ui::SetClientSizeTwips(this, kClientWidth, kClientHeight, true);

    // The chapter rows, in a list that scrolls when a bank has many chapters.
    chapterArea_ = new QScrollArea(this);
    chapterArea_->setObjectName("ChapterList");
    chapterArea_->setFrameShape(QFrame::Box);
    // Only vertical scrolling; the chapter labels are narrowed by kChapterLabelWidth to fit beside
    // the vertical bar.
    chapterArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: addChapterRow sets the rows frame's size itself as each row is added, and the
    // scroll range follows that size.
    chapterArea_->setWidgetResizable(false);
    // The list lies on the screen's background picture like the other frames.
    chapterArea_->viewport()->setAutoFillBackground(false);
    ui::PlaceTwips(chapterArea_, 240, 240, 4800, kClientHeight - 480);
    chapterRows_ = new QFrame(chapterArea_->viewport());
    chapterRows_->setObjectName("ChapterRows");
    chapterRows_->setFont(ui::SongFont(12));
    chapterArea_->setWidget(chapterRows_);
    chapterRows_->setAutoFillBackground(false);   // after setWidget, which turns it on
    addChapterRow(0, "全部试题");

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName("Label1");
    Label1->setFont(ui::HeiFont(14.25, true));
    ui::SetForeColour(Label1, kRed);
    ui::MakeTransparent(Label1);
    ui::PlaceTwips(Label1, 5280, 240, 6660, 480);

    Frame1 = new QGroupBox(QStringLiteral("按答题记录筛选"), this);
    Frame1->setObjectName("Frame1");
    ui::PlaceTwips(Frame1, 5280, 840, 3720, 3780);
    // Each filter is a radio button with a clickable caption, kFilterStep twips apart. The caption
    // starts 60 twips above the button so their middles line up: 360 + 255/2 = 300 + 375/2 = 487.5
    // twips for row 0.
    for (int i = 0; i < 9; ++i) {
        auto* o = new QRadioButton(Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        ui::PlaceTwips(o, 180, 360 + kFilterStep * i, 255, 255);
        Option1[i] = o;
        auto* l = new ui::ClickLabel(QString::fromUtf8(kFilterCaptions[i]), Frame1);
        l->setObjectName(QStringLiteral("Label6_%1").arg(i));
        l->setCursor(ui::pictures::HandCursor());
        ui::PlaceTwips(l, 495, 300 + kFilterStep * i, 3135, 375);
        Label6[i] = l;
    }
    // Checked before the signals are connected below, so Option1_Click does not run while the bank
    // is still unread.
    Option1[0]->setChecked(true);

    typeFrame_ = new QGroupBox(QStringLiteral("题型"), this);
    typeFrame_->setObjectName("FrameTypes");
    ui::PlaceTwips(typeFrame_, 9180, 840, 2760, 2280);
    for (int t = 1; t <= 5; ++t) {
        auto* c = new QCheckBox(QString::fromUtf8(kTypeNames[t]), typeFrame_);
        c->setObjectName(QStringLiteral("Check%1").arg(t));
        // Types 1 to 4 always start ticked; type 5 only when the kind asks for it.
        c->setChecked(t != 5 || kind_.caseBoxTicked);
        ui::PlaceTwips(c, 180, 330 + kTypeStep * (t - 1), 2520, 345);
        typeBoxes_[t] = c;
    }
    // Check1..Check5 are the same boxes as typeBoxes_[1..5].
    Check1 = typeBoxes_[1];
    Check2 = typeBoxes_[2];
    Check3 = typeBoxes_[3];
    Check4 = typeBoxes_[4];
    Check5 = typeBoxes_[5];

    Image1 = ui::MakeBackPicture(this, 11220, kClientHeight - 840, 720, 600, QStringLiteral("返回题库选择"));

    for (int i = 0; i < 9; ++i) {
        // toggled fires for the button switched off as well as the one switched on; only the newly
        // checked one runs the handler.
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Click(i);
        });
        // A click on a caption checks its button, which reaches Option1_Click through toggled. An
        // already checked button does not toggle again, so nothing is recounted.
        connect(Label6[i], &ui::ClickLabel::clicked, this, [this, i] { Option1[i]->setChecked(true); });
    }
    for (int t = 1; t <= 5; ++t)
        connect(typeBoxes_[t], &QCheckBox::clicked, this, [this, t] { TypeBox_Click(t); });
    ui::CentreOnScreen(this);
}

void QuestionPicker::addChapterRow(int r, const std::string& label) {
    // Rows are kRowHeight + kRowGap = 445 twips apart below a 120-twip margin, so row 2 starts at
    // 1010. Its button sits 60 lower, centring the 255-twip button on the 375-twip label.
    const double top = 120 + r * (kRowHeight + kRowGap);
    auto* o = new QRadioButton(chapterRows_);
    o->setObjectName(QStringLiteral("Option2_%1").arg(r));
    ui::PlaceTwips(o, 120, top + 60, 255, 255);
    auto* l = new ui::ClickLabel(Q(label), chapterRows_);
    l->setObjectName(QStringLiteral("Label5_%1").arg(r));
    l->setCursor(ui::pictures::HandCursor());
    l->setToolTip(Q(label));
    ui::PlaceTwips(l, 450, top, kChapterLabelWidth, kRowHeight);
    ui::FitLine(l, 12, 9);
    Option2.push_back(o);
    Label5.push_back(l);
    connect(o, &QRadioButton::toggled, this, [this, r](bool on) {
        if (on) Option2_Click(r);
    });
    // As with the filters, a click on the label reaches Option2_Click only through the button's
    // toggled signal.
    connect(l, &ui::ClickLabel::clicked, this, [this, r] { Option2[r]->setChecked(true); });
    // Grows the rows frame to end 120 twips below the newest row (row 2: 1010 + 375 + 120 = 1505
    // twips tall) so the list can scroll to it. Rows are added in order, so the last call sets the
    // final height.
    chapterRows_->resize(ui::TwipsToPx(450 + kChapterLabelWidth), ui::TwipsToPx(top + kRowHeight + 120));
    // Child widgets added to an already visible parent stay hidden until shown.
    o->show();
    l->show();
}

void QuestionPicker::tell(const std::string& text) { ui::Tell(text); }

void QuestionPicker::warn(const std::string& what, const std::exception& e) { ui::Warn(what, e); }

bool QuestionPicker::load(bool mayRestore) {
    auto& s = store::state();
    // Both titles start from RunTitle as the picker finds it; Option2_Click appends the chosen
    // row's caption to workingTitle_.
    baseTitle_ = workingTitle_ = s.RunTitle;
    // Resets the shared counters and filters so the counts start from the whole bank, with no
    // filter left over from an earlier screen.
    s.FirstRightCount = 0;
    s.FirstAnswerCount = 0;
    s.ChapterFilter.clear();
    s.HistoryFilter.clear();
    try {
        MainMdl::OpenBankDb();
        const Picking::BankTotals totals = Picking::CountBankTotals();
        all_ = totals.all;
        answered_ = totals.answered;
        mastered_ = totals.mastered;
        recount();
        // Without type-4 questions that box hides and Check5 moves into its place, leaving no gap;
        // without type-5 questions Check5 hides too.
        if (s.AvailableCounts[4] == 0) {
            Check4->hide();
            Check5->move(Check4->pos());
        }
        if (s.AvailableCounts[5] == 0) Check5->hide();
        showTotals();
        const std::vector<std::string> chapters = Picking::ChapterLabels();
        for (size_t r = 0; r < chapters.size(); ++r)
            addChapterRow(static_cast<int>(r) + 1, chapters[r]);
    } catch (const store::StoreError& e) {
        // A store failure may offer to restore the bank file from its backup. After a restore the
        // load runs once more with mayRestore false, so a second failure cannot offer it again. If
        // the offer is declined nothing more is shown; if none was made, the failure is reported.
        const auto offer = mayRestore ? ui::OfferRestore(MainMdl::BankFile(), std::string("无法打开所选题库：") + e.what(),
                                                         "留在题库选择")
                                      : ui::Recovery::NotOffered;
        if (offer == ui::Recovery::Restored) return load(false);
        if (offer == ui::Recovery::NotOffered) warn("无法打开所选题库：", e);
        return false;
    } catch (const std::exception& e) {
        warn("无法打开所选题库：", e);
        return false;
    }
    // Choosing row 0 counts the whole bank while its label still reads "全部试题".
    Option2[0]->setChecked(true);
    // Only after that does row 0 gain its count, for example "全部试题（120）".
    Label5[0]->setText(Q("全部试题（" + N(all_) + "）"));
    showPicked(all_);
    return true;
}

void QuestionPicker::showTotals() {
    auto& s = store::state();
    setWindowTitle(Q("智能筛选试题--" + s.BankTitle + " 共" + N(all_) + "题 已做过" + N(answered_) +
                     "题 已掌握" + N(mastered_) + "题 " + s.ProgramTitle));
}

void QuestionPicker::recount() {
    auto& s = store::state();
    Picking::RecountAvailable();
    for (int t = 1; t <= 5; ++t)
        typeBoxes_[t]->setText(Q(std::string(kTypeNames[t]) + "（" + N(s.AvailableCounts[t]) + "）"));
}

void QuestionPicker::refreshPicked() {
    auto& s = store::state();
    pickedTotal_ = 0;
    for (int t = 1; t <= 5; ++t)
        if (typeBoxes_[t]->isChecked()) pickedTotal_ += s.AvailableCounts[t];
    showPicked(pickedTotal_);
}

void QuestionPicker::showPicked(int n) { Label1->setText(Q("当前您挑选的试题数为：（" + N(n) + "）")); }

void QuestionPicker::Option2_Click(int index) {
    // Out-of-range rows are ignored; row 0 stands for the whole bank.
    if (index < 0 || index >= static_cast<int>(Option2.size())) return;
    auto& s = store::state();
    currentChapter_ = index;
    try {
        if (index == 0) {
            s.ChapterFilter.clear();
            chapterCount_ = all_;
        } else {
            // With column "zh", row 3 gives " and zh= 3", a clause for the question query. Row 0
            // clears the clause and reuses the whole-bank count without a query.
            s.ChapterFilter = std::string(" and ") + kind_.rowColumn + "= " + N(index);
            chapterCount_ = Picking::CountChapter(kind_.rowColumn, index);
        }
        Label6[0]->setText(Q(std::string(kind_.rowCountCaption) + "（" + N(chapterCount_) + "）"));
        // The caption is the label as shown, so re-choosing row 0 after load puts its count into
        // the title.
        const std::string caption = Label5[index]->text().toStdString();
        // From the title the picker opened with: a start refused for want of
        // questions has set RunTitle already, and must not prefix it again.
        workingTitle_ = baseTitle_ + caption;
        s.ChapterLabel = caption;
        // recount must come first: refreshPicked sums the AvailableCounts it has just refreshed.
        recount();
        refreshPicked();
    } catch (const std::exception& e) {
        warn("无法统计所选章节的试题：", e);
    }
}

void QuestionPicker::Option1_Click(int index) {
    // Only indexes 0..8 are accepted, one per filter button.
    if (index < 0 || index > 8) return;
    auto& s = store::state();
    s.HistoryFilter = Picking::HistoryFilterFor(index);
    try {
        recount();
        refreshPicked();
    } catch (const std::exception& e) {
        warn("无法统计所选试题：", e);
    }
}

void QuestionPicker::TypeBox_Click(int t) {
    if (t < 1 || t > 5) return;
    // Adjusts the total instead of resumming it. clicked arrives after the box has changed, so
    // ticking a type with 12 available adds 12 and unticking takes 12 away. This relies on
    // pickedTotal_ having been summed from the same AvailableCounts.
    const int n = store::state().AvailableCounts[t];
    pickedTotal_ += typeBoxes_[t]->isChecked() ? n : -n;
    showPicked(pickedTotal_);
}

void QuestionPicker::refreshCounts() {
    // The counts on the screen follow the bank as it is now, so that a run
    // started next gets the right size.
    try {
        const Picking::BankTotals totals = Picking::CountBankTotals();
        all_ = totals.all;
        answered_ = totals.answered;
        mastered_ = totals.mastered;
        showTotals();
        Label5[0]->setText(Q("全部试题（" + N(all_) + "）"));
        // The chosen row stays selected: its count is taken again, or set to the new whole-bank
        // total for row 0.
        chapterCount_ = currentChapter_ == 0 ? all_ : Picking::CountChapter(kind_.rowColumn, currentChapter_);
        Label6[0]->setText(Q(std::string(kind_.rowCountCaption) + "（" + N(chapterCount_) + "）"));
        recount();
        refreshPicked();
    } catch (const std::exception& e) {
        warn("无法统计所选试题：", e);
    }
}

QPushButton* QuestionPicker::makeButton(const char* name, const char* text, double left) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(name);
    b->setFont(ui::SongFont(12));
    ui::StyleButton(b, kButtonColour);
    // Every bottom-row button sits at top 4980 twips, 1980 wide and 600 high; callers choose only
    // the left edge.
    ui::PlaceTwips(b, left, 4980, 1980, 600);
    return b;
}

bool QuestionPicker::setTypeCounts() {
    auto& s = store::state();
    int sum = 0;
    for (int t = 1; t <= 5; ++t) {
        // An unticked type asks for none. For example, types 1 and 3 ticked with 40 and 10
        // available give RunSize 50, and types 2, 4 and 5 get 0.
        s.TypeCounts[t] = typeBoxes_[t]->isChecked() ? s.AvailableCounts[t] : store::Count(0);
        sum += s.TypeCounts[t];
    }
    s.RunSize = static_cast<store::Count>(sum);
    return sum > 0;
}

void QuestionPicker::startPractice(const char* runKind, const std::string& emptyTitle) {
    auto& s = store::state();
    // Practice is not scored as an exam. RunKind and RunTitle are set even when the size check
    // then stops the start.
    s.ExamScoring = false;
    s.RunKind = runKind;
    s.RunTitle = workingTitle_;
    if (!setTypeCounts()) {
        store::prompter().Show("题目数量不能为零！", emptyTitle);
        return;
    }
    runs::RunStart start;
    try {
        start = OPTklx::StartPracticeRun();
    } catch (const std::exception& e) {
        warn("无法开始练习：", e);
        return;
    }
    if (!start.ok) {
        // The bank changed since the counts: nothing was left to practise.
        store::prompter().Show("题目数量不能为零！", emptyTitle);
        return;
    }
    // Opens the case or plain practice screen as the start reports. The picker closes only when
    // that screen opened; otherwise the learner stays here.
    if (ui::flow::OpenRun(start.caseMode ? ui::ScreenName::CasePractice : ui::ScreenName::PlainPractice))
        ui::ScreenHost::instance().closeScreen(this);
}

void QuestionPicker::Image1_Click() {
    auto& host = ui::ScreenHost::instance();
    // Unlike the run starts, this closes the picker whatever Show returns.
    ui::flow::Show(ui::ScreenName::BankChoice);
    host.closeScreen(this);
}

void QuestionPicker::paintEvent(QPaintEvent* e) {
    // The background picture: a soft green wash over the form's colour.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(214, 240, 206));
    g.setColorAt(1, QColor(240, 250, 232));
    p.fillRect(rect(), g);
    // The base screen paints after the gradient, so it draws over it.
    ui::Screen::paintEvent(e);
}

}  // namespace pickers
