#pragma once
// The test screen's panel of question numbers, as the computer-based exam
// shows it: every position of the run by type, answered (blue), unanswered
// (white) or marked (an orange corner), the current question framed; after
// the hand-in, while the answers are shown, √ or × as on the answer card.
// A click, or Enter on the keyboard cursor, asks for that question; arrows,
// Home and End move the cursor; Escape closes; no other key reaches the
// screen under it but T, which toggles it there. The states come from
// runs/PanelStates.h; the test screen does the moving.
#include <QFrame>
#include <QRect>
#include <vector>

#include "runs/PanelStates.h"

class QLabel;
class QPushButton;
class QScrollArea;

class PanelGrid;

class QuestionPanel : public QFrame {
    Q_OBJECT
public:
    explicit QuestionPanel(QWidget* parent);

    // cells of positions 1..n in order; types[p] the question type of
    // position p ([0] unused; consecutive positions of one type form a
    // section); current: the question on screen (framed, and the cursor).
    void SetCells(std::vector<runs::PanelCell> cells, std::vector<int> types, int current);
    // Shows the panel and gives the keyboard to the numbers.
    void Open();
    void Close();

    const std::vector<runs::PanelCell>& cells() const;
    int cursor() const;          // position under the keyboard cursor
    QWidget* grid() const;       // the numbers (takes the keys)
    // Where position p is drawn, in grid coordinates (empty when none).
    QRect cellRect(int position) const;

    QLabel* Label1 = nullptr;        // counts
    QLabel* Label2 = nullptr;        // the legend
    QPushButton* Command1 = nullptr; // 关闭

signals:
    void chosen(int position);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    PanelGrid* grid_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};
