/*
 * Shows the banks of the chosen subject's catalogue table ("zhang" plus the subject code) as
 * clickable captions on a grid, under a title line and above a motto taken from the shared state.
 * The constructor reads the catalogue once through loadCatalogue. If that fails, it shows the
 * subject choice again and abandons loading. A click reopens the same ordered statement with a
 * static cursor and moves to the clicked row. It records the bank's subject, title and table in
 * the shared state, then opens the chapter picker or the mock-paper picker according to the row's
 * tkfs field. The back picture returns to the subject choice.
 */
#include "pickers/Seltkfg.h"

#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/RecordSet.h"
#include "store/SharedState.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"
#include "ui/Recovery.h"

namespace {

// Client size of the window in twips.
constexpr double kWidth = 9000, kHeight = 6600;
// The grid: two columns, six rows, filled row by row.
constexpr double kColumnLeft[2] = {360, 4680};
// Place i sits in column i % 2 and row i / 2. For example, place 5 is at left 4680 and top 1200 +
// 600 * 2 = 2400 twips.
constexpr double kGridTop = 1200, kRowStep = 600, kPlaceWidth = 3960, kPlaceHeight = 480;

// Shows an OK-only message box titled with the program title, using the information icon unless
// another icon is given.
void Tell(const std::string& text, store::MsgIcon icon = store::MsgIcon::Information) {
    store::prompter().Show(text, store::state().ProgramTitle, icon, store::MsgButtons::Ok);
}

}  // namespace

Seltkfg::Seltkfg() : ui::Screen(nullptr) {
    setObjectName(QStringLiteral("Seltkfg"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, kWidth, kHeight);

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Background"));
    background->setGeometry(rect());
    background->setPixmap(ui::pictures::BankChoiceBackground(size()));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    ui::PlaceTwips(Label3, 0, 180, kWidth, 720);
    Label3->setFont(ui::SongFont(21.75, true));
    Label3->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label3, 0x00FF0000);
    ui::MakeTransparent(Label3);

    for (int i = 0; i < kPlaces; ++i) {
        // Each place starts with the caption 基础练习. A catalogue row with neither name leaves this
        // caption in place.
        auto* l = new ui::ClickLabel(QStringLiteral("基础练习"), this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        ui::PlaceTwips(l, kColumnLeft[i % 2], kGridTop + kRowStep * (i / 2), kPlaceWidth, kPlaceHeight);
        l->setFont(ui::SongFont(15, true));
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(ui::pictures::HandCursor());
        ui::MakeTransparent(l);
        // Before loading, only the first place is visible. loadCatalogue makes one place visible
        // for each catalogue row, up to 12.
        l->setVisible(i == 0);
        // The index is captured by value, so each caption reports its own place to Label1_Click.
        connect(l, &ui::ClickLabel::clicked, this, [this, i] { Label1_Click(i); });
        Label1[static_cast<size_t>(i)] = l;
    }

    Label2 = new QLabel(QStringLiteral("不经一番彻骨寒，怎得梅花扑鼻香!"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ui::PlaceTwips(Label2, 360, 5040, kWidth - 720, 480);
    Label2->setFont(ui::SongFont(15.75, true));
    Label2->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label2, 0x00C000C0);
    ui::MakeTransparent(Label2);

    Image1 = ui::MakeBackPicture(this, kWidth - 900, kHeight - 660, 660, 480);
    connect(Image1, &ui::ClickLabel::clicked, this, &Seltkfg::Image1_Click);

    // Load
    const auto& s = store::state();
    setWindowTitle(QString::fromStdString(s.ProgramTitle) + QStringLiteral("--请您选择学习题库！"));
    Label2->setText(QString::fromStdString(s.SubjectMotto));
    Label3->setText(QString::fromStdString(s.ExamYear + "会计初级职称" + s.SubjectName + "学习题库"));
    // On failure, the subject choice comes back, this screen abandons its load, and centring is
    // skipped.
    if (!loadCatalogue()) {
        ui::flow::Show(ui::ScreenName::SubjectChoice);
        abandonLoad();
        return;
    }
    ui::CentreOnScreen(this);
}

// For example, subject code jj gives the table zhangjj.
std::string Seltkfg::catalogue() const { return "zhang" + store::state().SubjectCode; }

bool Seltkfg::loadCatalogue(bool mayRestore) {
    auto& s = store::state();
    // Only the two known subject codes lead to a catalogue. Any other code, including an empty
    // one, stops here.
    if (s.SubjectCode != "jj" && s.SubjectCode != "sw") {
        Tell("请先选择学习科目。");
        return false;
    }
    int n = 0;
    try {
        MainMdl::OpenBankDb();
        // select  * from zhang<subject> order by id
        auto rs = store::RecordSet::Open(*s.BankDb, catalogue(), "order by id ", store::CursorKind::ForwardOnly);
        // n counts every row, including rows past the 12 places, so bankCount_ can exceed kPlaces.
        for (; !rs->AtEOF(); rs->MoveNext(), ++n) {
            if (n >= kPlaces) continue;   // counted, not shown
            ui::ClickLabel* l = Label1[static_cast<size_t>(n)];
            // A row without its name shows its short title (or keeps the
            // design caption) rather than an empty, unreadable place.
            std::string name = rs->Field("tkmc").toText();
            if (name.empty()) name = rs->Field("tkjm").toText();
            if (!name.empty()) l->setText(QString::fromStdString(name));
            l->setVisible(true);
            // The optional mccolor field colours the caption only when it exists, reads as a
            // 32-bit integer and lies between 0 and 0x00FFFFFF. Otherwise the caption keeps its
            // colour.
            std::int32_t colour = 0;
            if (rs->HasField("mccolor") && rs->Field("mccolor").toInt32(colour) && colour >= 0 &&
                colour <= 0x00FFFFFF)
                ui::SetForeColour(l, colour);
        }
        rs->Close();
    } catch (const store::StoreError& e) {
        // A store error may lead to an offer to restore the bank file. The retry passes false, so
        // a second failure cannot offer again and the recursion stops after one round.
        const auto offer = mayRestore ? ui::OfferRestore(MainMdl::BankFile(), e.what(), "回到科目选择")
                                      : ui::Recovery::NotOffered;
        if (offer == ui::Recovery::Restored) {
            // Places 1 to 11 are hidden before the retry, so a restored catalogue with fewer rows
            // leaves no captions behind from the first read. Place 0 stays visible as it was at
            // construction.
            for (int i = 1; i < kPlaces; ++i) Label1[static_cast<size_t>(i)]->setVisible(false);
            return loadCatalogue(false);
        }
        // Only when no restore was offered is the error shown here. Every other outcome returns
        // false without a further message from this method.
        if (offer == ui::Recovery::NotOffered) Tell(e.what(), store::MsgIcon::Warning);
        return false;
    }
    bankCount_ = n;
    // For example, a catalogue of 15 banks shows the first 12 and tells the learner that 15 exist.
    if (n > kPlaces)
        Tell("题库目录中有" + std::to_string(n) + "个题库，本界面只能显示前" + std::to_string(kPlaces) + "个。");
    if (n == 0) {
        // The first place keeps its design caption but leads nowhere.
        Label1[0]->setCursor(Qt::ArrowCursor);
        Label1[0]->setEnabled(false);
        Tell("本科目还没有题库。");
    }
    return true;
}

void Seltkfg::Label1_Click(int index) {
    // Clicks on places without a catalogue row, or past the grid, are ignored. With bankCount_ at
    // 0, every click is ignored.
    if (index < 0 || index >= bankCount_ || index >= kPlaces) return;
    auto& s = store::state();
    bool mockPapers = false;
    try {
        // The bank database is reopened only when the shared state holds none.
        if (!s.BankDb) MainMdl::OpenBankDb();
        // The same statement, moved forward index rows from the first.
        auto rs = store::RecordSet::Open(*s.BankDb, catalogue(), "order by id ", store::CursorKind::Static);
        rs->MoveFirst();
        // Moving index rows from the first row reaches the row this place showed, because both
        // reads use "order by id". If the catalogue has shrunk since loading, the cursor lands at
        // EOF and the check below catches it.
        rs->Move(index);
        if (rs->AtEOF() || rs->AtBOF()) {
            Tell("题库目录已经改变，请重新选择题库。", store::MsgIcon::Warning);
            return;
        }
        s.ExamSubject = rs->Field("kskm").toText();
        s.BankTitle = rs->Field("tkjm").toText();
        s.RunTitle = s.BankTitle;
        s.BankTable = rs->Field("tkname").toText();
        mockPapers = rs->Field("tkfs").toBool();   // Null: a bank of chapters
        rs->Close();
    } catch (const store::StoreError& e) {
        Tell(e.what(), store::MsgIcon::Warning);
        return;
    }
    openPickerFor(mockPapers);
}

// ---- Opening the picker ----------------------------------------------------
// The bank is recorded in the shared state (ExamSubject, BankTitle, RunTitle,
// BankTable). A bank of chapters opens the chapter picker, a bank of mock
// papers the mock-paper picker: each shows its picker and closes this screen.
void Seltkfg::openPickerFor(bool mockPapers) {
    // tkfs true leads to the mock-paper picker; false or null leads to the chapter picker.
    const auto picker = mockPapers ? ui::ScreenName::PaperPicker : ui::ScreenName::ChapterPicker;
    // This screen closes only if the picker could be shown; otherwise the bank choice stays open.
    if (ui::flow::Show(picker)) ui::ScreenHost::instance().close<Seltkfg>();
}

void Seltkfg::Image1_Click() {
    auto& host = ui::ScreenHost::instance();
    ui::flow::Show(ui::ScreenName::SubjectChoice);
    // Unlike a bank click, this closes the screen even if the subject choice could not be shown.
    host.close<Seltkfg>();
}
