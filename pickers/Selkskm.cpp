/*
 * Builds the fixed-size subject choice window: two clickable subject captions over a background
 * picture, a motto line, and a back picture in the bottom right corner, all placed in twips. The
 * window title comes from the shared state's program title. Clicking a caption passes its subject
 * code to choose, which writes that subject's defaults into the shared state and only then shows
 * the bank choice. That screen reads the subject when it loads. The back picture shows the start
 * board and closes this screen whether or not the start board appeared.
 */
#include "pickers/Selkskm.h"

#include "store/Settings.h"
#include "store/SharedState.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"

namespace {
// Client size in twips. The captions are placed from it with a 240-twip margin on each side, so
// each is 7200 - 480 = 6720 twips wide.
constexpr double kWidth = 7200, kHeight = 5400;
}

Selkskm::Selkskm() : ui::Screen(nullptr) {
    setObjectName(QStringLiteral("Selkskm"));
    // Fixed size, no control box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, kWidth, kHeight);

    // Created before the captions, so Qt stacks them above it. The background is sized to the
    // whole client area.
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Background"));
    background->setGeometry(rect());
    background->setPixmap(ui::pictures::SubjectChoiceBackground(size()));

    Label1 = new ui::ClickLabel(QStringLiteral("2016会计初级职称--经济法基础"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ui::PlaceTwips(Label1, 240, 1080, kWidth - 480, 600);
    ui::SetForeColour(Label1, 0x000000FF);

    Label2 = new ui::ClickLabel(QStringLiteral("2016会计初级职称--会 计 实 务"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ui::PlaceTwips(Label2, 240, 2580, kWidth - 480, 600);
    ui::SetForeColour(Label2, 0x00FF0000);

    for (ui::ClickLabel* l : {Label1, Label2}) {
        l->setFont(ui::SongFont(18, true));
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(ui::pictures::HandCursor());
        ui::MakeTransparent(l);
    }

    Label12 = new QLabel(QStringLiteral("不怕考不过，就怕你不做!"), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    ui::PlaceTwips(Label12, 240, 3840, kWidth - 480, 480);
    Label12->setFont(ui::SongFont(15.75, true));
    Label12->setAlignment(Qt::AlignCenter);
    ui::SetForeColour(Label12, 0x00C000C0);
    ui::MakeTransparent(Label12);

    // Anchored to the bottom right corner: left edge at 7200 - 900 = 6300 twips, top at 5400 - 660
    // = 4740 twips.
    Image1 = ui::MakeBackPicture(this, kWidth - 900, kHeight - 660, 660, 480);

    connect(Label1, &ui::ClickLabel::clicked, this, &Selkskm::Label1_Click);
    connect(Label2, &ui::ClickLabel::clicked, this, &Selkskm::Label2_Click);
    connect(Image1, &ui::ClickLabel::clicked, this, &Selkskm::Image1_Click);

    // Load
    setWindowTitle(QString::fromStdString(store::state().ProgramTitle) + QStringLiteral("--请您选择学习科目！"));
    ui::CentreOnScreen(this);
}

void Selkskm::choose(const char* subjectCode) {
    // The defaults have to be in place before the bank choice is shown, because that screen reads
    // the subject code, name and motto while it loads.
    store::ApplySubjectDefaults(store::state(), subjectCode);
    auto& host = ui::ScreenHost::instance();
    // A bank choice that cannot load has told the learner and stays away:
    // the subject choice then stays on screen.
    if (ui::flow::Show(ui::ScreenName::BankChoice)) host.close<Selkskm>();
}

void Selkskm::Label1_Click() { choose("jj"); }

void Selkskm::Label2_Click() { choose("sw"); }

// Unlike choose, this closes the screen even if the start board could not be shown.
void Selkskm::Image1_Click() {
    auto& host = ui::ScreenHost::instance();
    ui::flow::Show(ui::ScreenName::StartBoard);
    host.close<Selkskm>();
}
