/*
 * Builds the exam notice window, fills it from the shared state, and then either leads on to the
 * settings screen or starts the full simulation. The constructor lays out fixed headings, empty
 * body labels and two buttons. It then lets runs::PrepareNotice turn the shared state into line
 * texts, with a visibility flag for each question type. Command2_Click sums the positive type
 * counts into RunSize, tags the run title and asks OPTkcs::StartSimulatedExam for a run seeded
 * from the clock. On an exception or a start that is not ok, the title is put back and the notice
 * stays; otherwise it closes only after the test screen has opened.
 */
#include "exam/Fmksxz.h"

#include "runs/ExamSettings.h"
#include "runs/Random.h"
#include "runs/TestRuns.h"
#include "store/SharedState.h"
#include "ui/Controls.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"

namespace {

// QString::fromStdString reads the bytes as UTF-8, so the notice texts must come in that encoding.
QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr std::int32_t kBackColour = 0x00C0FFC0;
constexpr std::int32_t kBlue = 0x00FF0000;
constexpr std::int32_t kRed = 0x000000FF;
constexpr std::int32_t kTotalColour = 0x00C00000;
constexpr std::int32_t kButtonColour = 0x0080FF80;
// Every body line of the notice shares this left edge and width, so the lines stay aligned in one
// column.
constexpr double kLineLeft = 1440;
constexpr double kLineWidth = 4560;

}  // namespace

Fmksxz::Fmksxz() : ui::Screen(nullptr) {
    setObjectName("Fmksxz");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, 6240, 6180);
    ui::SetBackColour(this, kBackColour);
    setWindowTitle(QStringLiteral("考生须知"));

    // Each label is a transparent child placed in twips, so the form's background colour shows
    // through behind the text.
    auto label = [this](const char* name, const QString& text, const QFont& font, double left, double top,
                        double width, double height) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(font);
        ui::MakeTransparent(l);
        ui::PlaceTwips(l, left, top, width, height);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("会计初级职称考试考生须知"), ui::HeiFont(15.75, true), 240, 180, 5760,
                   480);
    Label1->setAlignment(Qt::AlignCenter);
    QFont heading = ui::SongFont(12);
    heading.setItalic(true);
    const struct {
        const char* name;
        const char* text;
        double top;
    } headings[] = {{"Label2", "一、考试科目", 720}, {"Label3", "二、考试时间", 1380},
                    {"Label4", "三、考试内容", 2040}, {"Label11", "四、注意事项", 4200}};
    for (const auto& h : headings) {
        auto* l = label(h.name, QString::fromUtf8(h.text), heading, 600, h.top, 3000, 330);
        ui::SetForeColour(l, kBlue);
    }
    const QFont text = ui::SongFont(10.5);
    // The body lines start empty; the load step below fills them once the shared state has been
    // read.
    Label5 = label("Label5", {}, text, kLineLeft, 1080, kLineWidth, 270);
    Label6 = label("Label6", {}, text, kLineLeft, 1680, kLineWidth, 270);
    Label7 = label("Label7", {}, text, kLineLeft, 2400, kLineWidth, 240);
    Label8 = label("Label8", {}, text, kLineLeft, 2640, kLineWidth, 240);
    Label9 = label("Label9", {}, text, kLineLeft, 2880, kLineWidth, 240);
    Label10 = label("Label10", {}, text, kLineLeft, 3120, kLineWidth, 240);
    Label14 = label("Label14", {}, text, kLineLeft, 3360, kLineWidth, 240);
    Label13 = label("Label13", {}, text, kLineLeft, 3600, kLineWidth, 240);
    ui::SetForeColour(Label13, kTotalColour);
    Label15 = label("Label15", {}, text, kLineLeft, 3840, kLineWidth, 240);
    ui::SetForeColour(Label15, kRed);
    // The deduction line starts hidden; the load step shows it only when PrepareNotice returns a
    // non-empty deduction text.
    Label15->hide();
    Label12 = label("Label12",
                    QStringLiteral("考生在考试中应严格按照考试系统要求操作，不得擅自进行冷、热启动、复位、刷新网页及其他与考试无关的任何操作。凡未按要求操作的，一切后果自负。"),
                    text, 600, 4560, 5160, 720);
    Label12->setWordWrap(true);
    ui::SetForeColour(Label12, kRed);

    auto button = [this](const char* name, const char* caption, double left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setFont(ui::SongFont(12));
        ui::StyleButton(b, kButtonColour);
        ui::PlaceTwips(b, left, 5400, 1335, 615);
        return b;
    };
    Command1 = button("Command1", "更改设置", 1253);
    Command2 = button("Command2", "开始考试", 3653);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // Load: the shared state's composition, capped to the bank's questions.
    auto& s = store::state();
    const runs::NoticeLines n = runs::PrepareNotice(s);
    Label5->setText(Q(n.subject));
    Label6->setText(Q(n.time));
    // Slot 0 is unused, so lines[t] and n.types[t] line up with the question types 1..5.
    QLabel* lines[6] = {nullptr, Label7, Label8, Label9, Label10, Label14};
    for (int t = 1; t <= 5; ++t) {
        lines[t]->setText(Q(n.types[t]));
        lines[t]->setVisible(n.shown[t]);
    }
    // A hidden line gives its place to the next one; the total stays.
    if (!n.shown[3]) Label10->move(Label10->x(), Label9->y());
    // Uses Label10's position after any move above. If types 3 and 4 are both hidden, Label10
    // first moves up to 2880 and Label14 then follows it to 2880, so a single slot is reused. Only
    // types 3 and 4 close up; a hidden type 1, 2 or 5 leaves its gap.
    if (!n.shown[4]) Label14->move(Label14->x(), Label10->y());
    Label13->setText(Q(n.total));
    Label15->setText(Q(n.deduction));
    Label15->setVisible(!n.deduction.empty());
    // The fit runs after every text is set, so each line is measured with its final text.
    for (QLabel* l : {Label5, Label6, Label7, Label8, Label9, Label10, Label14, Label13, Label15})
        ui::FitLine(l, 10.5, 8);
    ui::CentreOnScreen(this);
}

void Fmksxz::Command1_Click() {
    // The notice closes only when the settings screen could be shown; otherwise the learner stays
    // here.
    if (ui::flow::Show(ui::ScreenName::ExamSettings)) ui::ScreenHost::instance().closeScreen(this);
}

void Fmksxz::Command2_Click() {
    auto& s = store::state();
    const std::string title = s.RunTitle;   // a start that fails leaves it as it was
    // The suffix is added before the start, so the run is created under the tagged title.
    s.RunTitle += "全真模拟";
    int sum = 0;
    // Negative counts add nothing: counts 20, 10, -1, 15 and 5 give a sum of 50.
    for (int t = 1; t <= 5; ++t) sum += s.TypeCounts[t] > 0 ? s.TypeCounts[t] : 0;
    s.RunSize = static_cast<store::Count>(sum);
    runs::RunStart start;
    try {
        // With a sum of zero no start is tried, and start keeps its default-constructed value for
        // the check below.
        if (sum > 0) {
            runs::Random rng = runs::Random::FromClock();
            start = OPTkcs::StartSimulatedExam(rng);
        }
    } catch (const std::exception& e) {
        s.RunTitle = title;
        ui::Warn("无法开始考试：", e);
        return;
    }
    if (!start.ok) {
        s.RunTitle = title;
        ui::Tell("题目数量不能为零！");
        return;
    }
    // The notice closes only once the test screen has opened with the new run.
    if (ui::flow::OpenRun(ui::ScreenName::TestScreen)) ui::ScreenHost::instance().closeScreen(this);
}
