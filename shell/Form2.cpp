/*
 * Lets the learner choose each screen colour by clicking its sample. The choices go into a working
 * copy, colours_, which paintSamples both stores and paints. Sample_Click maps a sample's object
 * name to a colour index, asks PickColour for a new colour and repaints from a changed copy. The
 * two palette buttons replace the whole copy. Only "保存" writes the copy out: first to the settings
 * record, then to the shared state. "返回" and any other close both set leaving_ and show the
 * practice screen that CaseMode names, repainted from the shared colours, so unsaved choices are
 * dropped.
 */
#include "shell/Form2.h"

#include <QColorDialog>
#include <QMouseEvent>

#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"

namespace {

// Indexes of the colours in settings-column order.
enum { TB, DD, DC, YX, TM, FM, Tz, Xz, Jz, Dz, Sz };

constexpr std::int32_t kButtonColour = 0x0080FF80;
constexpr std::int32_t kCaptionColour = 0x00000000;

}  // namespace

// Returns a reference to a function-local static, so an assignment through it replaces the dialog
// for every later Sample_Click. The default is built on the first call.
std::function<std::optional<QColor>(const QColor&, QWidget*)>& Form2::PickColour() {
    static std::function<std::optional<QColor>(const QColor&, QWidget*)> pick =
        [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, parent, QStringLiteral("颜色"));
        // QColorDialog::getColor returns an invalid QColor when the dialog is cancelled, which
        // becomes nullopt here.
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    return pick;
}

Form2::Form2() : ui::Screen(nullptr) {
    setObjectName("Form2");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui::SetClientSizeTwips(this, 8250, 6195);
    setWindowTitle(QStringLiteral("自定义颜色"));

    // The name is a string literal, so capturing the pointer in the click handler is valid for the
    // screen's life. The click passes the name to Sample_Click, which finds the colour by it.
    auto sample = [this](const char* name, const char* text, double l, double t, double w, double h) {
        auto* x = new ui::ClickLabel(QString::fromUtf8(text), this);
        x->setObjectName(name);
        x->setFont(ui::SongFont(12));
        x->setAlignment(Qt::AlignCenter);
        x->setCursor(ui::pictures::HandCursor());
        x->setToolTip(QStringLiteral("点击选择颜色"));
        ui::PlaceTwips(x, l, t, w, h);
        connect(x, &ui::ClickLabel::clicked, this, [this, name] { Sample_Click(QString::fromUtf8(name)); });
        return x;
    };
    // Left: the four option-row backgrounds. Right: the stem pair, the option
    // text on the plain row colour, and the text colours on the screen's colour.
    Label1 = sample("Label1", "A、末选背景颜色", 360, 360, 3480, 555);
    Label2 = sample("Label2", "B、答对背景颜色", 360, 1080, 3480, 555);
    Label3 = sample("Label3", "C、答错背景颜色", 360, 1800, 3480, 555);
    Label4 = sample("Label4", "D、选中背景颜色", 360, 2520, 3480, 555);
    Label5 = sample("Label5", "1、题目背景颜色", 4320, 360, 3600, 480);
    Label8 = sample("Label8", "1、题目文字颜色", 4320, 840, 3600, 480);
    Label7 = sample("Label7", "A、选项文字颜色", 4320, 1560, 3600, 555);
    Label9 = sample("Label9", "解析 文字颜色", 4320, 2280, 3600, 420);
    Label11 = sample("Label11", "提示文字颜色", 4320, 2820, 3600, 420);
    Label12 = sample("Label12", "首正率 文字颜色", 4320, 3360, 3600, 420);
    Label6 = sample("Label6", "底色->", 360, 3360, 3480, 420);
    // These four sit on the screen's own back colour, so only their text colour is a sample and
    // the screen colour shows through behind them.
    for (auto* l : {Label9, Label11, Label12, Label6}) ui::MakeTransparent(l);
    for (auto* l : {Label1, Label2, Label3, Label4, Label5}) ui::SetForeColour(l, kCaptionColour);
    auto* hint = new QLabel(QStringLiteral("点击各个样板选择颜色，“保存”后生效。"), this);
    hint->setObjectName("LabelHint");
    hint->setFont(ui::SongFont(10.5));
    hint->setAlignment(Qt::AlignCenter);
    ui::MakeTransparent(hint);
    ui::PlaceTwips(hint, 360, 4200, 7560, 375);

    auto button = [this](const char* name, const char* text, double left) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        b->setFont(ui::SongFont(12));
        ui::StyleButton(b, kButtonColour);
        ui::PlaceTwips(b, left, 5040, 1680, 615);
        return b;
    };
    Command1 = button("Command1", "默认1黑底", 360);
    Command4 = button("Command4", "默认2白底", 2280);
    Command2 = button("Command2", "保存", 4200);
    Command3 = button("Command3", "返回", 6120);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    // Starts from the colours now in shared state, so the samples first show what the practice
    // screens use.
    paintSamples(store::ColoursOf(store::state()));
    ui::CentreOnScreen(this);
}

// Stores c before painting, so samples() and the next click read exactly what is shown. Some
// colours paint two samples: TB is the background of Label1 and Label7, and TM the background of
// Label5 and Label8, so picking one repaints both.
void Form2::paintSamples(const store::ScreenColours& c) {
    colours_ = c;
    ui::SetBackColour(this, c[FM]);
    ui::SetBackColour(Label1, c[TB]);
    ui::SetBackColour(Label7, c[TB]);
    ui::SetBackColour(Label2, c[DD]);
    ui::SetBackColour(Label3, c[DC]);
    ui::SetBackColour(Label4, c[YX]);
    ui::SetBackColour(Label5, c[TM]);
    ui::SetBackColour(Label8, c[TM]);
    ui::SetForeColour(Label5, c[Tz]);
    ui::SetForeColour(Label8, c[Tz]);
    ui::SetForeColour(Label7, c[Xz]);
    // The four option rows show the option text colour over their own backgrounds, e.g. Label2
    // shows Xz on DD, as an answered option would look.
    for (auto* l : {Label1, Label2, Label3, Label4}) ui::SetForeColour(l, c[Xz]);
    ui::SetForeColour(Label9, c[Jz]);
    ui::SetForeColour(Label11, c[Dz]);
    ui::SetForeColour(Label12, c[Sz]);
    // The caption on the screen colour: readable on dark and light alike.
    ui::SetForeColour(Label6, c[Dz]);
}

store::ScreenColours Form2::samples() const { return colours_; }

// Linear search of the name table; an unknown name does nothing. "Label6" and "Form2" both map to
// FM, so the caption and the bare background pick the same colour.
void Form2::Sample_Click(const QString& name) {
    struct Pick {
        const char* name;
        int colour;
    };
    static const Pick picks[] = {{"Label1", TB}, {"Label2", DD}, {"Label3", DC}, {"Label4", YX}, {"Label5", TM},
                                 {"Label8", Tz}, {"Label7", Xz}, {"Label9", Jz}, {"Label11", Dz}, {"Label12", Sz},
                                 {"Label6", FM},  {"Form2", FM}};
    for (const Pick& p : picks) {
        if (name != QLatin1String(p.name)) continue;
        // The dialog opens on the colour's current value, converted from its stored integer form;
        // the choice is converted back with ToVbColor before it replaces that one entry in a copy.
        const auto chosen = PickColour()(ui::VbColor(colours_[p.colour]), this);
        if (!chosen) return;   // cancelled: the sample keeps its colour
        auto c = colours_;
        c[p.colour] = ui::ToVbColor(*chosen);
        paintSamples(c);
        return;
    }
}

// childAt returns null only when the click hit no child widget; the base handler still runs.
void Form2::mouseReleaseEvent(QMouseEvent* e) {
    // The empty background is the sample of the screen colour.
    if (e->button() == Qt::LeftButton && !childAt(e->position().toPoint())) Sample_Click(QStringLiteral("Form2"));
    ui::Screen::mouseReleaseEvent(e);
}

// Replaces all eleven colours in the working copy only; nothing is saved until "保存".
void Form2::Command1_Click() { paintSamples(store::BlackPalette()); }

void Form2::Command4_Click() { paintSamples(store::WhitePalette()); }

// Saves to the settings record before the shared state, so the shared state never holds colours
// whose save failed. After a save the screen stays open.
void Form2::Command2_Click() {
    try {
        store::SaveColours(colours_);
    } catch (const std::exception& e) {
        // The samples stay as chosen; the colours in use do not change.
        ui::Warn("颜色没有保存：", e);
        return;
    }
    store::SetColours(store::state(), colours_);
    ui::Tell("颜色更改已保存！");
}

void Form2::Command3_Click() {
    // Set before closing, so unload, if it runs during closeScreen, does not show the practice
    // screen a second time.
    leaving_ = true;
    const auto screen = store::state().CaseMode ? ui::ScreenName::CasePractice : ui::ScreenName::PlainPractice;
    if (auto* w = ui::flow::Show(screen))
        if (auto* q = dynamic_cast<ui::QuestionScreen*>(w)) q->ApplyScreenColours();
    ui::ScreenHost::instance().closeScreen(this);
}

// After "返回" the flag makes this a no-op. Returning true lets every close go ahead.
bool Form2::unload() {
    if (!leaving_) {
        leaving_ = true;
        const auto screen = store::state().CaseMode ? ui::ScreenName::CasePractice : ui::ScreenName::PlainPractice;
        if (auto* w = ui::flow::Show(screen))
            if (auto* q = dynamic_cast<ui::QuestionScreen*>(w)) q->ApplyScreenColours();
    }
    return true;
}
