#pragma once
// Small controls the screens share.
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

class QComboBox;
class QPushButton;

namespace ui {

// A label that reacts to a click (press and release inside it), like the
// clickable captions and link labels of the screens. Set a cursor on it for the
// hand pointer.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) pressed_ = true;
        QLabel::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool inside = rect().contains(e->position().toPoint());
        if (e->button() == Qt::LeftButton && pressed_ && inside) {
            pressed_ = false;
            emit clicked();
            return;
        }
        pressed_ = false;
        QLabel::mouseReleaseEvent(e);
    }
    // The second press of a double-click arrives before the double-click
    // itself: it is forgotten, so that a double-click is one click.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        pressed_ = false;
        e->accept();
    }
private:
    bool pressed_ = false;
};

// A check box that a double-click toggles once, not twice (the second press
// of a double-click is forgotten).
class OneClickCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        setDown(false);
        e->accept();
    }
};

// Calls chosen(index) when an entry of an editable combo box is chosen from
// its list (clicked or taken with the keys in the open list, or stepped to
// with the arrow keys or the wheel), never for text typed into its field: Qt
// reports typed text that matches an entry as a choice on Enter or when the
// field loses the focus, and that is not applied.
void OnListChoice(QComboBox* combo, QObject* context, std::function<void(int)> chosen);

// The small "back" picture at the lower right of the choice screens and the
// pickers: a clickable arrow named "Image1", placed on its design rectangle
// (twips), with the hand pointer and a tool tip.
ClickLabel* MakeBackPicture(QWidget* parent, double left, double top, double width, double height,
                            const QString& toolTip = QStringLiteral("返回"));

// The buttons of the answering screens and pickers: a flat plate of the given
// colour (&H00BBGGRR) with a darker rim, lighter under the mouse, a strong rim
// with the focus.
void StyleButton(QPushButton* b, std::int32_t bbggrr);
// A one-line label in Song type at its design size, a little smaller (down to
// minPoints) when its text would not fit its width.
void FitLine(QLabel* l, double points, double minPoints = 8);
// Song type at `points`, one point smaller at a time (down to minPoints) until
// the text fits the box on one line.
QFont FitFont(const QString& text, const QSize& box, double points, double minPoints = 12);

// Message boxes of the program (titled ProgramTitle): a plain notice, and a
// failure with its reason appended ("无法保存：" + reason).
void Tell(const std::string& text);
void Warn(const std::string& what, const std::exception& e);

}  // namespace ui
