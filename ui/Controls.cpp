/*
 * Holds helpers the screens share: button styling, Song-type fitting, a guard that lets an
 * editable combo box react only to list choices, and program message boxes. The font helpers
 * shrink from a design size until the text fits. The combo guard pairs an event filter with a
 * handler on activated. The filter clears the line edit's modified flag whenever the user steps
 * through the list. The handler skips any activation that arrives while that flag is still set.
 */
#include "ui/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/Geometry.h"

namespace ui {

// Five colours come from one. The fill is the base colour, hover is 110% lighter, pressed is 115%
// darker and the rim is 160% darker. The disabled fill moves each channel halfway toward grey: red
// 200 becomes 200/2+110 = 210.
void StyleButton(QPushButton* b, std::int32_t bbggrr) {
    const QColor c = VbColor(bbggrr);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: %1; border: 1px solid %4; border-radius: 3px; }"
        "QPushButton:hover { background-color: %2; }"
        "QPushButton:pressed { background-color: %3; }"
        "QPushButton:disabled { color: #8a8a8a; background-color: %5; border-color: #a8a8a8; }"
        "QPushButton:focus { border: 2px solid #1d5c1d; }")
        .arg(c.name(), c.lighter(110).name(), c.darker(115).name(), c.darker(160).name(),
             QColor(c.red() / 2 + 110, c.green() / 2 + 110, c.blue() / 2 + 110).name()));
}

void FitLine(QLabel* l, double points, double minPoints) {
    QFont f = SongFont(points);
    // Shrinks in half-point steps while the label's text is wider than the label. Example: a 12 pt
    // start that is too wide tries 11.5, then 11, and so on.
    while (points > minPoints && QFontMetrics(f).horizontalAdvance(l->text()) > l->width()) {
        points -= 0.5;
        f = SongFont(points);
    }
    l->setFont(f);
}

QFont FitFont(const QString& text, const QSize& box, double points, double minPoints) {
    QFont f = SongFont(points);
    // Tries one point smaller each time, stopping at the first size whose text fits within the
    // width less 8 px and within the height. Example: a 200×30 box needs an advance of at most 192
    // and a line height of at most 30.
    for (double pt = points; pt > minPoints; pt -= 1) {
        f = SongFont(pt);
        const QFontMetrics m(f);
        if (m.horizontalAdvance(text) <= box.width() - 8 && m.height() <= box.height()) break;
    }
    return f;
}

namespace {

// Forgets the learner's typing in a combo's field when the list opens or the
// arrow keys or the wheel step through it: what comes next is a list choice.
class ListChoiceFilter : public QObject {
public:
    explicit ListChoiceFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Show arrives when the list popup opens, since the filter is also installed on the popup
        // window.
        bool stepping = e->type() == QEvent::Show || e->type() == QEvent::Wheel;
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            stepping = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
        }
        // Only the flag is reset. The event then continues to its target through the base class.
        if (stepping && combo_->lineEdit()) combo_->lineEdit()->setModified(false);
        return QObject::eventFilter(o, e);
    }
private:
    QComboBox* combo_;
};

}  // namespace

void OnListChoice(QComboBox* combo, QObject* context, std::function<void(int)> chosen) {
    // The filter is parented to the combo, so it is deleted with it.
    auto* filter = new ListChoiceFilter(combo);
    combo->installEventFilter(filter);
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(filter);
    combo->view()->window()->installEventFilter(filter);   // the list's popup
    // context ties the connection's lifetime to that object.
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), context,
                     [combo, chosen = std::move(chosen)](int index) {
                         // A list choice sets the field's text afresh, which
                         // clears its "typed" state; typed text keeps it.
                         if (combo->lineEdit() && combo->lineEdit()->isModified()) return;
                         chosen(index);
                     });
}

// Passes the text and the shared program title to the store's prompter with its default icon.
void Tell(const std::string& text) { store::prompter().Show(text, store::state().ProgramTitle); }

void Warn(const std::string& what, const std::exception& e) {
    store::prompter().Show(what + e.what(), store::state().ProgramTitle, store::MsgIcon::Warning);
}

}  // namespace ui
