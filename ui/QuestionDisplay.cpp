/*
 * Builds and runs the question area on a host widget: a field label, the stem label, five option
 * rows each with a text label, a radio button and a check box, and an explanation label. Show sets
 * the question kind and texts and clears every choice. Later calls read kind_, which only Show
 * sets, to decide between radio buttons and check boxes. Answers travel as strings of row digits
 * '1' to '5': ShownAnswer reads them from the widgets, and Choose writes them back. Colours and
 * fonts come from store::state() through ApplyColours, ResetRowColours and SetTextFont.
 */
#include "ui/QuestionDisplay.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "store/SharedState.h"
#include "ui/Geometry.h"

namespace ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// A tx of 1 is Single and 3 is Judgment; every other value, including 2, 0 or negative numbers, is
// Multiple.
QuestionDisplay::Kind QuestionDisplay::KindOf(int tx) {
    if (tx == 1) return Kind::Single;
    if (tx == 3) return Kind::Judgment;
    return Kind::Multiple;
}

// Maps the letter keys A to E and the digit keys 1 to 5 to rows 0 to 4. Any other key gives -1.
int QuestionDisplay::RowOfKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_E) return key - Qt::Key_A;
    if (key >= Qt::Key_1 && key <= Qt::Key_5) return key - Qt::Key_1;
    return -1;
}

// Widgets are created back to front because later siblings are stacked above earlier ones. Check
// boxes start hidden until a Multiple question is shown.
QuestionDisplay::QuestionDisplay(QWidget* host) : host_(host) {
    auto textLabel = [host](const char* name) {
        auto* l = new QLabel(host);
        l->setObjectName(name);
        l->setFont(SongFont(12));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    // Back to front: the field, the stem over it, the rows, the explanation.
    Label8 = new QLabel(host);
    Label8->setObjectName("Label8");
    Label2 = textLabel("Label2");
    for (int i = 0; i < 5; ++i) {
        auto* l = new ClickLabel(host);
        l->setObjectName(QStringLiteral("Label3_%1").arg(i));
        l->setFont(SongFont(12));
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Label3[i] = l;
        auto* o = new QRadioButton(host);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1[i] = o;
        auto* c = new OneClickCheckBox(host);
        c->setObjectName(QStringLiteral("Check1_%1").arg(i));
        c->hide();
        Check1[i] = c;
    }
    Label4 = textLabel("Label4");
    MakeTransparent(Label4);
}

// An auto-exclusive radio button cannot be unchecked directly, so exclusivity is turned off around
// setChecked(false). Signals are blocked so connected slots do not see the reset as a choice.
void QuestionDisplay::ClearOptions() {
    for (QRadioButton* o : Option1) {
        const bool was = o->blockSignals(true);
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
        o->blockSignals(was);
    }
}

void QuestionDisplay::ResetRowColours() {
    const auto c = store::state().TBcolor;
    for (auto* l : Label3) SetBackColour(l, c);
}

// Indices outside 0 to 4 are ignored.
void QuestionDisplay::SetRowColour(int i, std::int32_t c) {
    if (i >= 0 && i < 5) SetBackColour(Label3[i], c);
}

void QuestionDisplay::Show(Kind kind, int position, const std::string& stem,
                           const std::array<std::string, 5>& options) {
    kind_ = kind;
    static const char* prefixes[] = {"A、", "B、", "C、", "D、", "E、"};
    const bool hasE = !options[4].empty();
    // a. the controls of the kind
    for (int i = 0; i < 5; ++i) {
        // Judgment shows only the first two rows. The other kinds show four rows, and the fifth
        // only when option E's text is not empty.
        const bool row = kind == Kind::Judgment ? i < 2 : (i < 4 || hasE);
        Label3[i]->setVisible(row);
        Option1[i]->setVisible(row && kind != Kind::Multiple);
        Check1[i]->setVisible(row && kind == Kind::Multiple);
    }
    // b. nothing chosen, every row plain
    ResetRowColours();
    ClearOptions();
    // Check boxes are cleared with signals blocked, so clearing them does not run the handlers
    // meant for the user's clicks.
    for (QCheckBox* c : Check1) {
        const bool was = c->blockSignals(true);
        c->setChecked(false);
        c->blockSignals(was);
    }
    // c, d, e. stem and rows
    Label2->setText(Q(std::to_string(position) + "、" + stem));
    if (kind == Kind::Judgment) {
        Label3[0]->setText(QStringLiteral("A、正确"));
        Label3[1]->setText(QStringLiteral("B、错误"));
        // Judgment rows use fixed texts, and the three hidden rows are emptied.
        for (int i = 2; i < 5; ++i) Label3[i]->clear();
    } else {
        for (int i = 0; i < 4; ++i) Label3[i]->setText(Q(prefixes[i] + options[i]));
        Label3[4]->setText(hasE ? Q(prefixes[4] + options[4]) : QString());
    }
    Label4->clear();
}

std::string QuestionDisplay::ShownAnswer() const {
    std::string answer;
    for (int i = 0; i < 5; ++i) {
        const bool on = kind_ == Kind::Multiple ? Check1[i]->isChecked() : Option1[i]->isChecked();
        // Rows give their digits in order: check boxes on rows 0 and 2 give "13". Single and
        // Judgment stop at the first checked radio, so they give at most one digit, and an empty
        // string means nothing is chosen.
        if (on) answer += static_cast<char>('1' + i);
        if (on && kind_ != Kind::Multiple) break;
    }
    return answer;
}

// isVisibleTo(host_) reports whether the row was set visible within the host, even while the host
// itself is hidden.
bool QuestionDisplay::RowShown(int i) const { return i >= 0 && i < 5 && Label3[i]->isVisibleTo(host_); }

void QuestionDisplay::Choose(const std::string& code) {
    const auto selected = store::state().YXcolor;
    for (char d : code) {
        // Characters other than '1' to '5', and rows that are hidden, are skipped. For Multiple,
        // "24" checks and colours rows 1 and 3; the other kinds take only the first digit whose
        // row is shown.
        const int i = d - '1';
        if (!RowShown(i)) continue;
        if (kind_ == Kind::Multiple) {
            Check1[i]->setChecked(true);
        } else {
            Option1[i]->setChecked(true);
        }
        SetBackColour(Label3[i], selected);
        if (kind_ != Kind::Multiple) break;
    }
}

void QuestionDisplay::ChooseRow(int i) {
    if (!RowShown(i)) return;
    if (kind_ == Kind::Multiple) {
        // For Multiple, each call flips the row's check box.
        Check1[i]->setChecked(!Check1[i]->isChecked());
        return;
    }
    // Unchecking first, with exclusivity off, makes the final setChecked(true) a real change, so
    // the toggled signal fires even when the row was already chosen.
    Option1[i]->setAutoExclusive(false);
    Option1[i]->setChecked(false);
    Option1[i]->setAutoExclusive(true);
    Option1[i]->setChecked(true);
}

// Option controls take FMcolor and the row texts ColorXz. The stem and field labels take TMcolor
// as background, the stem's text ColorTz, and the explanation's text ColorJz.
void QuestionDisplay::ApplyColours() {
    auto& s = store::state();
    for (int i = 0; i < 5; ++i) {
        SetBackColour(Option1[i], s.FMcolor);
        SetBackColour(Check1[i], s.FMcolor);
        SetForeColour(Label3[i], s.ColorXz);
    }
    SetBackColour(Label2, s.TMcolor);
    SetBackColour(Label8, s.TMcolor);
    SetForeColour(Label2, s.ColorTz);
    SetForeColour(Label4, s.ColorJz);
}

// The same font goes to the stem, the explanation and every row label.
void QuestionDisplay::SetTextFont(double points, bool bold) {
    const QFont f = SongFont(points, bold);
    Label2->setFont(f);
    Label4->setFont(f);
    for (auto* l : Label3) l->setFont(f);
}

}  // namespace ui
