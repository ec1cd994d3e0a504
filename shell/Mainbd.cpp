/*
 * Builds the start board, and in its constructor loads the program's settings into the shared
 * state before filling in the title, machine name and backup note. loadSettings reads the score
 * file's settings and lists any columns reported as invalid. If the file cannot be read,
 * loadSettings may offer a restore once through ui::OfferRestore; otherwise it falls back to the
 * standard settings. The buttons lead to the subject choice, the score history or quitting. The
 * link labels open addresses from ui::LoadMakerLinks, and Timer1 flips the link pairs' boldness
 * every half second.
 */
#include "shell/Mainbd.h"

#include <exception>

#include "shell/DailyBackup.h"
#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/Settings.h"
#include "store/SharedState.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"
#include "ui/Recovery.h"

// Shown after ExamYear in Label1.
const char* const Mainbd::ProductTitle = "会计初级职称无纸化考试练习";
const char* const Mainbd::ContactLine = "使用帮助与问题反馈：见程序附带的帮助页";

namespace {

constexpr std::int32_t kRed = 0x000000FF;
constexpr std::int32_t kBlue = 0x00FF0000;
constexpr std::int32_t kMagenta = 0x00FF00FF;
constexpr std::int32_t kButtonBack = 0x00C0C0FF;

// The settings a fresh score.dat holds, for a start board that cannot read its own.
void ApplyStandardSettings(store::SharedState& s) {
    // A default-constructed StandardSettings supplies every value. Type indexes 1..5 are copied;
    // index 0 is left as it was.
    const store::StandardSettings d;
    s.ExamMinutes = d.Tt;
    s.HandInMinutes = d.Tj;
    for (int t = 1; t <= 5; ++t) {
        s.TypeCounts[t] = d.counts[t];
        s.TypePoints[t] = d.points[t];
    }
    s.JudgeDeduction = d.QF;
    s.TBcolor = d.TBcolor;
    s.DDcolor = d.DDcolor;
    s.DCcolor = d.DCcolor;
    s.YXcolor = d.YXcolor;
    s.TMcolor = d.TMcolor;
    s.FMcolor = d.FMcolor;
    s.ColorTz = d.ColorTz;
    s.ColorXz = d.ColorXz;
    s.ColorJz = d.ColorJz;
    s.ColorDz = d.ColorDz;
    s.ColorSz = d.ColorSz;
}

// All three start-board buttons share this size and font and differ only in position and text.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, double left, double top) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    ui::PlaceTwips(b, left, top, 1455, 615);
    b->setFont(ui::SongFont(12));
    ui::SetBackColour(b, kButtonBack);
    b->setAutoFillBackground(false);
    return b;
}

// Transparent so the background picture shows through. Label2 and Label5 start empty and get their
// text once the settings are loaded.
ui::ClickLabel* MakeLink(QWidget* parent, const char* name, const char* text) {
    auto* l = new ui::ClickLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setCursor(ui::pictures::LinkPointer());
    ui::MakeTransparent(l);
    return l;
}

}  // namespace

Mainbd::Mainbd() : ui::Screen(nullptr) {
    setObjectName(QStringLiteral("Mainbd"));
    // Fixed single border, no control box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, 10155, 7605);

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Background"));
    // Uses rect() after SetClientSizeTwips, so the picture covers the final client area. It is
    // created first, so later children stack above it.
    background->setGeometry(rect());
    background->setPixmap(ui::pictures::StartBoardBackground(size()));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ui::PlaceTwips(Label1, 120, 420, 9915, 780);
    Label1->setFont(ui::SongFont(26.25, true));
    Label1->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label1, kRed);
    ui::MakeTransparent(Label1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    ui::PlaceTwips(Image1, 600, 1680, 3600, 3240);
    Image1->setPixmap(ui::pictures::StartBoardEmblem(Image1->size()));

    Label2 = MakeLink(this, "Label2", "");
    ui::PlaceTwips(Label2, 4440, 1680, 5400, 600);
    Label2->setFont(ui::SongFont(18, true));
    Label2->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label2, kRed);

    Label5 = MakeLink(this, "Label5", "");
    ui::PlaceTwips(Label5, 4440, 2340, 5400, 420);
    Label5->setFont(ui::SongFont(10.5));
    Label5->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label5, kBlue);

    const struct {
        ui::ClickLabel** member;
        const char* name;
        const char* text;
    } links[] = {{&Label4, "Label4", "◆软件更新"},
                 {&Label6, "Label6", "◆与我联系"},
                 {&Label7, "Label7", "◆我的空间"},
                 {&Label8, "Label8", "◆我的淘宝"}};
    for (int i = 0; i < 4; ++i) {
        auto* l = MakeLink(this, links[i].name, links[i].text);
        // Links are stacked 480 twips apart, e.g. Label7 (i=2) at 3060+960=4020.
        ui::PlaceTwips(l, 6060, 3060 + 480.0 * i, 2400, 420);
        l->setFont(ui::HeiFont(15));
        ui::SetForeColour(l, kMagenta);
        *links[i].member = l;
    }

    Command1 = MakeButton(this, "Command1", "下一步", 1680, 5820);
    Command3 = MakeButton(this, "Command3", "查看成绩", 4350, 5820);
    Command2 = MakeButton(this, "Command2", "退出", 7020, 5820);

    // Below the buttons, in small grey type: seen, never in the way.
    BackupNote = new QLabel(this);
    BackupNote->setObjectName(QStringLiteral("BackupNote"));
    ui::PlaceTwips(BackupNote, 360, 6540, 9435, 720);
    BackupNote->setFont(ui::SongFont(9));
    BackupNote->setWordWrap(true);
    BackupNote->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui::SetForeColour(BackupNote, 0x00505050);
    ui::MakeTransparent(BackupNote);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // 500 ms per tick; the timer starts only at the end of the constructor.
    Timer1->setInterval(500);

    connect(Command1, &QPushButton::clicked, this, &Mainbd::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Mainbd::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Mainbd::Command3_Click);
    connect(Timer1, &QTimer::timeout, this, &Mainbd::Timer1_Timer);
    connect(Label4, &ui::ClickLabel::clicked, this, [this] { open(links_.update); });
    connect(Label6, &ui::ClickLabel::clicked, this, [this] { open(links_.contact); });
    // Label5 and Label6 both open the contact address, and Label2 and Label8 both open
    // links_.shop.
    connect(Label5, &ui::ClickLabel::clicked, this, [this] { open(links_.contact); });
    connect(Label7, &ui::ClickLabel::clicked, this, [this] { open(links_.blog); });
    connect(Label8, &ui::ClickLabel::clicked, this, [this] { open(links_.shop); });
    connect(Label2, &ui::ClickLabel::clicked, this, [this] { open(links_.shop); });

    // Load
    auto& s = store::state();
    // Set before loadSettings, so any message it shows carries a title.
    s.ProgramTitle = "初级会计职称习题练习";
    loadSettings();
    setWindowTitle(QString::fromStdString(s.ProgramTitle));
    const auto name = store::platform().ComputerName();
    // A missing or empty computer name becomes "(未知)".
    s.MachineName = name && !name->empty() ? *name : "(未知)";
    Label1->setText(QString::fromStdString(s.ExamYear) + QString::fromUtf8(ProductTitle));
    Label2->setText(QString::fromStdString(s.ProgramTitle));
    Label5->setText(QString::fromUtf8(ContactLine));
    BackupNote->setText(QString::fromStdString(shell::BackupNote()));
    // Hidden when there is no note, so the empty label takes no visible space.
    BackupNote->setVisible(!shell::BackupNote().empty());
    links_ = ui::LoadMakerLinks();
    ui::CentreOnScreen(this);
    Timer1->start();
}

// The recursion passes false, so a restore is offered at most once. A second failure goes straight
// to the standard settings. Bad column names are joined with "、", e.g. {"Tt","QF"} gives "Tt、QF".
void Mainbd::loadSettings(bool mayRestore) {
    auto& s = store::state();
    try {
        const store::SettingsLoad load = store::LoadSettings(s);
        if (!load.badColumns.empty()) {
            std::string list;
            for (const auto& c : load.badColumns) list += (list.empty() ? "" : "、") + c;
            store::prompter().Show("以下设置数值无效，已使用标准值：" + list, s.ProgramTitle,
                                   store::MsgIcon::Warning, store::MsgButtons::Ok);
        }
    } catch (const store::StoreError& e) {
        const std::string failure = std::string("成绩库文件无法读取：") + e.what();
        const auto offer = mayRestore ? ui::OfferRestore(MainMdl::ScoreFile(), failure, "以标准设置继续")
                                      : ui::Recovery::NotOffered;
        // After a restore the file is read again. Otherwise the standard settings are applied, and
        // the failure is shown only when no restore was offered, since OfferRestore was already
        // given the failure text.
        if (offer == ui::Recovery::Restored) return loadSettings(false);
        ApplyStandardSettings(s);
        if (offer == ui::Recovery::NotOffered)
            store::prompter().Show(failure + "\n程序将使用标准设置继续。", s.ProgramTitle, store::MsgIcon::Warning,
                                   store::MsgButtons::Ok);
    }
}

void Mainbd::open(const std::string& url) {
    // A failed open warns and names the address.
    if (!store::platform().OpenUrl(url))
        store::prompter().Show("无法打开网页：" + url, store::state().ProgramTitle,
                               store::MsgIcon::Warning, store::MsgButtons::Ok);
}

void Mainbd::Command1_Click() {
    auto& host = ui::ScreenHost::instance();
    // The start board closes only when the subject-choice screen was actually shown.
    if (ui::flow::Show(ui::ScreenName::SubjectChoice)) host.close<Mainbd>();
}

void Mainbd::Command2_Click() { ui::ScreenHost::instance().quitProgram(); }

void Mainbd::Command3_Click() {
    // Any exception while opening the score history gets the same generic message; its own text is
    // not shown.
    try {
        ui::flow::Show(ui::ScreenName::ScoreHistory);
    } catch (const std::exception&) {
        store::prompter().Show("您的操作系统暂不支持此功能，请与开发者联系！", store::state().ProgramTitle,
                               store::MsgIcon::None, store::MsgButtons::Ok);
    }
}

void Mainbd::Timer1_Timer() {
    // Label4's current boldness is the phase: Label4 and Label7 take the opposite, while Label6
    // and Label8 take the old value. So if Label4 is bold, one tick makes Label4 and Label7 plain
    // and Label6 and Label8 bold.
    const bool b = Label4->font().bold();
    for (QLabel* l : {Label4, Label7}) {
        QFont f = l->font();
        f.setBold(!b);
        l->setFont(f);
    }
    for (QLabel* l : {Label6, Label8}) {
        QFont f = l->font();
        f.setBold(b);
        l->setFont(f);
    }
}
