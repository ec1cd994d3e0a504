/*
 * Chapter picker screen. The constructor adds two red links and three bottom buttons to the shared
 * picker, then loads. The buttons set the run kind, title and scoring in the shared state and hand
 * off to a chapter test, a practice run or the exam notice. The links count the bank's marked
 * questions and, after an OK, clear or delete them and refresh the picker's counts.
 */
#include "pickers/Selfzcs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "runs/Picking.h"
#include "runs/TestRuns.h"
#include "store/Ports.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"

namespace {

std::string N(int n) { return std::to_string(n); }

constexpr std::int32_t kRed = 0x000000FF;
// Rows filter on column zh, and the type-5 box starts unticked.
const pickers::PickerKind kChapters{"zh", "所选章节总题数", false};

}  // namespace

Selfzcs::Selfzcs() : pickers::QuestionPicker(kChapters) {
    setObjectName("Selfzcs");
    // Each link is red bold Hei text at left 9180 twips and 2760 wide. The links sit below the
    // type frame, which ends at 3120 twips.
    auto link = [this](const char* name, const char* text, double top) {
        auto* l = new ui::ClickLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        l->setFont(ui::HeiFont(14.25, true));
        ui::SetForeColour(l, kRed);
        ui::MakeTransparent(l);
        l->setCursor(ui::pictures::HandCursor());
        ui::PlaceTwips(l, 9180, top, 2760, 420);
        return l;
    };
    Label3 = link("Label3", "清除试题上的标记", 3420);
    Label2 = link("Label2", "删除标记过的试题", 3960);
    // The buttons sit at 5280, 7620 and 9960 twips, 2340 apart, each 1980 wide.
    Command3 = makeButton("Command3", "全真模拟", 5280);
    Command1 = makeButton("Command1", "章节测试", 7620);
    Command2 = makeButton("Command2", "章节练习", 9960);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Label3, &ui::ClickLabel::clicked, this, [this] { Label3_Click(); });
    connect(Label2, &ui::ClickLabel::clicked, this, [this] { Label2_Click(); });
    // Comes last, so the links and buttons exist before the load.
    finishLoad();
}

void Selfzcs::Command2_Click() { startPractice("章节练习", store::state().ProgramTitle); }

// Follows the same steps as startPractice, but reports an empty size with tell and always opens
// the test screen.
void Selfzcs::Command1_Click() {
    auto& s = store::state();
    s.ExamScoring = false;
    s.RunKind = "章节测试";
    s.RunTitle = workingTitle();
    if (!setTypeCounts()) {
        tell("题目数量不能为零！");
        return;
    }
    runs::RunStart start;
    try {
        start = OPTkcs::StartChapterTest();
    } catch (const std::exception& e) {
        warn("无法开始测试：", e);
        return;
    }
    if (!start.ok) {
        tell("题目数量不能为零！");
        return;
    }
    if (ui::flow::OpenRun(ui::ScreenName::TestScreen)) ui::ScreenHost::instance().closeScreen(this);
}

void Selfzcs::Command3_Click() {
    // The full simulation: the whole bank, through the exam notice.
    auto& s = store::state();
    s.ExamScoring = true;
    s.RunKind = "全真模拟";
    s.ChapterLabel = "全部试题";
    // The filters are cleared and the counts retaken, so the exam notice works from the whole
    // bank; the type boxes are not read.
    s.ChapterFilter.clear();
    s.HistoryFilter.clear();
    s.RunTitle = s.BankTitle;
    try {
        Picking::RecountAvailable();
    } catch (const std::exception& e) {
        warn("无法统计题库的试题：", e);
        return;
    }
    if (ui::flow::Show(ui::ScreenName::ExamNotice)) ui::ScreenHost::instance().closeScreen(this);
}

void Selfzcs::Label3_Click() { changeMarks(true); }

void Selfzcs::Label2_Click() { changeMarks(false); }

void Selfzcs::changeMarks(bool clear) {
    auto& s = store::state();
    int n = 0;
    try {
        // CountMarked gets the same flag, so it counts what the chosen action would change.
        n = Picking::CountMarked(clear);
    } catch (const std::exception& e) {
        warn("无法统计标记过的试题：", e);
        return;
    }
    tell("所选题库标记的总题数（" + N(n) + "）");
    // With no marked questions, only the count is shown.
    if (n == 0) return;
    const char* confirm = clear ? "所选题库中标记的试题将被去掉所做标记，\r只是去掉标记，标记的试题并不会被删除。"
                                : "所选题库中标记的试题将彻底被删除，\r删除后试题将不能恢复，请慎重！";
    // Only OK continues; the confirm text for deletion warns that it cannot be undone.
    if (store::prompter().Show(confirm, s.ProgramTitle, store::MsgIcon::Critical,
                               store::MsgButtons::OkCancel) != store::MsgResult::Ok)
        return;
    try {
        if (clear)
            Picking::ClearMarks();
        else
            Picking::DeleteMarked();
    } catch (const std::exception& e) {
        warn(clear ? "标记没有去掉：" : "标记过的试题没有删除：", e);
        return;
    }
    tell(clear ? "已经全部去掉本题库中试题的标注" : "已经彻底删除本题库中标记的试题");
    // Recomputes the counts now that marks were cleared or questions deleted.
    refreshCounts();
}

