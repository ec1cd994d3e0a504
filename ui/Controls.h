#pragma once
// Small controls the screens share.
#include <QLabel>
#include <QMouseEvent>
#include <QString>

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
private:
    bool pressed_ = false;
};

// The small "back" picture at the lower right of the choice screens and the
// pickers: a clickable arrow named "Image1", placed on its design rectangle
// (twips), with the hand pointer and a tool tip.
ClickLabel* MakeBackPicture(QWidget* parent, double left, double top, double width, double height,
                            const QString& toolTip = QStringLiteral("返回"));

}  // namespace ui
