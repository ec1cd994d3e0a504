/*
 * Adds the mock-paper picker's own controls to the shared question picker: a motto and two
 * buttons. 练习模式 hands the base class's practice start the mode name and the program title. 全真模式
 * sits the chosen paper. It counts the whole paper by type with the history filter lifted, then
 * fills the shared state's type counts, run size, fixed points and exam flags. Finally it opens
 * the paper run and shows the test screen, closing this picker only when that screen opens.
 */
#include "pickers/Selmnsj.h"

#include <QLabel>
#include <QPushButton>

#include "runs/Picking.h"
#include "runs/TestRuns.h"
#include "store/Ports.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"

namespace {

constexpr std::int32_t kPurple = 0x00C000C0;
const pickers::PickerKind kPapers{"th", "左侧所选总题数", true};

// The exam's fixed points of a mock paper: they stand until the start board
// reloads the saved settings.
constexpr float kPaperPoints[6] = {0, 1.5f, 2, 1, 2, 2};
// Stored as the run's judge deduction next to the fixed points.
constexpr float kPaperDeduction = 0.5f;

}  // namespace

Selmnsj::Selmnsj() : pickers::QuestionPicker(kPapers) {
    setObjectName("Selmnsj");
    Label12 = new QLabel(QStringLiteral("宝剑不磨要生锈；人不学习要落后。"), this);
    Label12->setObjectName("Label12");
    Label12->setFont(ui::SongFont(15.75, true));
    Label12->setWordWrap(true);
    Label12->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label12, kPurple);
    ui::MakeTransparent(Label12);
    ui::PlaceTwips(Label12, 9180, 3360, 2760, 1080);
    Command1 = makeButton("Command1", "全真模式", 5280);
    Command2 = makeButton("Command2", "练习模式", 7620);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    finishLoad();
}

void Selmnsj::Command2_Click() { startPractice("练习模式", store::state().ProgramTitle); }

void Selmnsj::Command1_Click() {
    auto& s = store::state();
    // Row 0 means no paper is chosen. Any other row number is passed on unchanged as the paper to
    // open.
    const int paper = currentRow();
    if (paper == 0) {
        tell("请选择一套试卷");
        return;
    }
    // The whole paper, whatever boxes are ticked: its own counts by type, so
    // that the score groups match the questions on screen.
    const std::string history = s.HistoryFilter;
    std::array<store::Count, 6> counts{};
    // The filter is cleared only for the count and put back on both the success path and the
    // failure path. A failed count therefore leaves the learner's history filter as it was.
    try {
        s.HistoryFilter.clear();
        counts = Picking::CountAvailable();
        s.HistoryFilter = history;
    } catch (const std::exception& e) {
        s.HistoryFilter = history;
        warn("无法统计所选试卷的试题：", e);
        return;
    }
    int sum = 0;
    // Index 0 of the per-type arrays is not used. Types 1 to 5 are copied and summed; for example,
    // counts 10, 5, 0, 3, 2 give a run of 20.
    for (int t = 1; t <= 5; ++t) {
        s.TypeCounts[t] = counts[t];
        sum += counts[t];
    }
    // RunSize is written before the zero check, so an empty paper leaves RunSize at 0.
    s.RunSize = static_cast<store::Count>(sum);
    if (sum <= 0) {
        tell("题目数量不能为零！");
        return;
    }
    for (int t = 1; t <= 5; ++t) s.TypePoints[t] = kPaperPoints[t];
    s.JudgeDeduction = kPaperDeduction;
    s.ExamScoring = true;
    s.RunKind = "全真模式";
    s.RunTitle = workingTitle();
    runs::RunStart start;
    try {
        start = OPTkcs::OpenPaperRun(paper);
    } catch (const std::exception& e) {
        warn("无法打开所选试卷：", e);
        return;
    }
    // A run that opens without questions gets the same message as an empty count.
    if (!start.ok) {
        tell("题目数量不能为零！");
        return;
    }
    // The picker closes only when the test screen could be opened; otherwise it stays for another
    // choice.
    if (ui::flow::OpenRun(ui::ScreenName::TestScreen)) ui::ScreenHost::instance().closeScreen(this);
}
