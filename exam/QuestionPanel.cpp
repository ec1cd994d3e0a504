/*
 * Shows one numbered cell per question as a pop-up panel over the test screen: a header with
 * counts and a legend, a close button, and a scrollable grid. SetCells hands the cells, the type
 * of each position and the current position to the grid. The grid groups the cells into sections
 * by type, lays them out for its width and draws the answered, marked, verdict, current and cursor
 * states. A mouse release or Enter/Space on a cell emits chosen(position). Escape or the button
 * calls Close, which hides the panel and emits closed; Open shows it and gives the grid the
 * keyboard.
 */
#include "exam/QuestionPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "runs/ShownQuestion.h"
#include "ui/Geometry.h"

namespace {

// Cell fills for answered and unanswered, the border, the orange used for marked cells and the
// legend, the ring around the current question, the dashed keyboard cursor, the verdict colours
// and the panel background.
const QColor kAnswered(169, 203, 242);
const QColor kUnanswered(255, 255, 255);
const QColor kBorder(150, 150, 150);
const QColor kMark(240, 130, 0);
const QColor kCurrent(30, 30, 30);
const QColor kCursor(0, 120, 60);
const QColor kRight(0, 110, 0);
const QColor kWrong(200, 0, 0);
const QColor kPanelBack(246, 250, 246);

// Pixel geometry of the grid; kLabelW is the column left of each section holding its name, and
// kSectionGap separates sections, with the rule drawn halfway through it.
constexpr int kCellW = 50;
constexpr int kCellH = 30;
constexpr int kGap = 5;
constexpr int kMargin = 8;
constexpr int kLabelW = 78;
constexpr int kSectionGap = 12;

}  // namespace

// The numbers: drawn in one widget, laid out by section, driven by mouse and keys.
class PanelGrid : public QWidget {
public:
    // StrongFocus lets the grid take arrow keys; the height-for-width policy lets the resizable
    // scroll area give it exactly the height its columns need at the current width.
    explicit PanelGrid(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("PanelGrid"));
        setFocusPolicy(Qt::StrongFocus);
        setFont(ui::SongFont(10.5));
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }

    // Set by QuestionPanel; each is tested before being called, so an unset one does nothing.
    std::function<void(int)> onChosen;
    std::function<void()> onEscape;
    std::function<void(const QRect&)> onCursorMoved;

    void set(std::vector<runs::PanelCell> cells, std::vector<int> types, int current) {
        cells_ = std::move(cells);
        types_ = std::move(types);
        current_ = current;
        // The cursor starts on the current question, clamped into 1..count; with 40 cells and
        // current 0 it becomes 1. With no cells the range is 0..0, so the cursor is 0, meaning
        // none, which Enter checks for.
        cursor_ = std::clamp(current, cells_.empty() ? 0 : 1, static_cast<int>(cells_.size()));
        // Lays out at once so rects_ matches the new cells before the next paint; updateGeometry
        // makes the scroll area ask for the new height.
        layoutCells(width());
        updateGeometry();
        update();
    }

    const std::vector<runs::PanelCell>& cells() const { return cells_; }
    int cursor() const { return cursor_; }

    // Positions are 1-based, so rects_[p-1]; this relies on the cells arriving in position order
    // 1..n. Out of range gives an empty rectangle, which onCursorMoved skips.
    QRect cellRect(int p) const {
        return p >= 1 && static_cast<size_t>(p) <= rects_.size() ? rects_[p - 1] : QRect();
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures only: with keep false layoutCells changes no member, so the const_cast leaves the
    // kept layout intact.
    int heightForWidth(int w) const override { return const_cast<PanelGrid*>(this)->layoutCells(w, false); }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

    // Clamping keeps the cursor on the edge cells, so Left on cell 1 stays on 1; the callback lets
    // the panel scroll the cell into view.
    void moveCursor(int to) {
        if (cells_.empty()) return;
        cursor_ = std::clamp(to, 1, static_cast<int>(cells_.size()));
        update();
        if (onCursorMoved) onCursorMoved(cellRect(cursor_));
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        layoutCells(width());
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Each section's label column holds the type name in its upper half and the position range
        // in its lower half.
        for (size_t k = 0; k < sections_.size(); ++k) {
            const Section& sec = sections_[k];
            if (k > 0) {   // a rule between two sections
                p.setPen(QColor(205, 220, 205));
                const int y = sec.rect.top() - kSectionGap / 2;
                p.drawLine(kMargin, y, width() - kMargin, y);
            }
            p.setPen(QColor(50, 50, 50));
            p.setFont(ui::SongFont(10, true));
            p.drawText(QRect(sec.rect.left(), sec.rect.top(), sec.rect.width(), kCellH / 2 + 2),
                       Qt::AlignLeft | Qt::AlignBottom, sec.name);
            p.setPen(QColor(110, 110, 110));
            p.setFont(ui::SongFont(9));
            p.drawText(QRect(sec.rect.left(), sec.rect.top() + kCellH / 2 + 2, sec.rect.width(), kCellH / 2),
                       Qt::AlignLeft | Qt::AlignTop, sec.range);
        }

        const QFont number = font();
        QFont verdict = ui::HeiFont(10.5, true);
        for (size_t i = 0; i < cells_.size(); ++i) {
            const runs::PanelCell& c = cells_[i];
            // The half-pixel inset puts the antialiased 1 px border on whole pixels.
            const QRectF r = QRectF(rects_[i]).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(c.marked ? kMark : kBorder, c.marked ? 2 : 1));
            p.setBrush(c.answered ? kAnswered : kUnanswered);
            p.drawRoundedRect(r, 3, 3);
            if (c.marked) {   // the flag: a corner in orange
                QPainterPath corner;
                corner.moveTo(r.right() - 12, r.top());
                corner.lineTo(r.right(), r.top());
                corner.lineTo(r.right(), r.top() + 12);
                corner.closeSubpath();
                p.fillPath(corner, kMark);
            }
            p.setPen(QColor(20, 20, 20));
            p.setFont(number);
            // With no verdict the number is centred. Otherwise number, 1 px gap and mark are
            // centred as one: a 50 px cell with a 14 px number and a 10 px mark starts at left +
            // (50-14-10-1)/2 = left+12.
            if (c.verdict == runs::PanelVerdict::None) {
                p.drawText(rects_[i], Qt::AlignCenter, QString::number(c.position));
            } else {
                // The number, then √ or × as on the answer card, in its colour.
                const bool right = c.verdict == runs::PanelVerdict::Right;
                const QString mark = right ? QStringLiteral("√") : QStringLiteral("×");
                const QString n = QString::number(c.position);
                const int nw = QFontMetrics(number).horizontalAdvance(n);
                const int mw = QFontMetrics(verdict).horizontalAdvance(mark);
                const int x = rects_[i].left() + (rects_[i].width() - nw - mw - 1) / 2;
                p.drawText(QRect(x, rects_[i].top(), nw, rects_[i].height()), Qt::AlignVCenter | Qt::AlignLeft, n);
                p.setFont(verdict);
                p.setPen(right ? kRight : kWrong);
                p.drawText(QRect(x + nw + 1, rects_[i].top(), mw + 2, rects_[i].height()),
                           Qt::AlignVCenter | Qt::AlignLeft, mark);
            }
            // The current ring lies 2 px outside the cell and the dashed cursor 3 px inside, so
            // both can show on one cell. The cursor is drawn only while the grid has focus, which
            // is why the focus handlers repaint.
            if (c.position == current_) {
                p.setPen(QPen(kCurrent, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 4, 4);
            }
            if (c.position == cursor_ && hasFocus()) {
                p.setPen(QPen(kCursor, 1.5, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 2, 2);
            }
        }
    }

    // A left release on a cell moves the cursor to its 1-based index and reports it. A release
    // between cells does nothing.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        for (size_t i = 0; i < rects_.size(); ++i)
            if (rects_[i].contains(e->position().toPoint())) {
                cursor_ = static_cast<int>(i) + 1;
                if (onChosen) onChosen(cursor_);
                return;
            }
    }

    // Keys not handled here are ignored by QWidget and travel up the parent chain toward
    // QuestionPanel::keyPressEvent.
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Left: moveCursor(cursor_ - 1); return;
        case Qt::Key_Right: moveCursor(cursor_ + 1); return;
        case Qt::Key_Up: moveCursor(vertical(-1)); return;
        case Qt::Key_Down: moveCursor(vertical(+1)); return;
        case Qt::Key_Home: moveCursor(1); return;
        case Qt::Key_End: moveCursor(static_cast<int>(cells_.size())); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (cursor_ >= 1 && onChosen) onChosen(cursor_);
            return;
        case Qt::Key_Escape:
            if (onEscape) onEscape();
            return;
        default: QWidget::keyPressEvent(e);
        }
    }

    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QWidget::focusOutEvent(e);
        update();
    }

private:
    // The position in the row above or below the cursor's, in the same
    // column or the nearest one that row has; the cursor stays at the edge.
    int vertical(int step) const {
        // Finds the cursor's row and column by scanning rows_. Rows break at section ends, so a
        // row can be shorter. With 5 columns and a section of 7, Down from 4 reaches the row [6,7]
        // and min(3,1) picks 7.
        if (cursor_ < 1 || rows_.empty()) return cursor_;
        int row = 0, col = 0;
        for (size_t r = 0; r < rows_.size(); ++r)
            for (size_t c = 0; c < rows_[r].size(); ++c)
                if (rows_[r][c] == cursor_) row = static_cast<int>(r), col = static_cast<int>(c);
        const int to = row + step;
        if (to < 0 || to >= static_cast<int>(rows_.size())) return cursor_;
        const auto& target = rows_[to];
        return target[std::min<size_t>(col, target.size() - 1)];
    }

    // Lays the sections out for a width, each with its name in a column on
    // the left; returns the height needed. With keep, the rectangles are
    // kept for drawing.
    int layoutCells(int width, bool keep = true) {
        // Columns fit n cells with n-1 gaps between the label column and the right margin. At
        // width 400: left = 8+78+5 = 91, (400-91-8+5)/55 = 5 columns; never fewer than 1.
        const int left = kMargin + kLabelW + kGap;
        const int columns = std::max(1, (width - left - kMargin + kGap) / (kCellW + kGap));
        std::vector<QRect> rects;
        std::vector<Section> sections;
        std::vector<std::vector<int>> rows;
        int y = kMargin;
        size_t i = 0;
        // A section is a run of consecutive cells with one type; the same type appearing again
        // later starts a new section.
        while (i < cells_.size()) {
            const int tx = typeOf(cells_[i].position);
            size_t end = i;
            while (end < cells_.size() && typeOf(cells_[end].position) == tx) ++end;
            const int top = y;
            for (size_t k = i; k < end; ++k) {
                // The column counts from the section's first cell, so every section starts a fresh
                // row; y moves down only before the second and later rows.
                const int col = static_cast<int>(k - i) % columns;
                if (col == 0) {
                    if (k != i) y += kCellH + kGap;
                    rows.emplace_back();
                }
                rects.emplace_back(left + col * (kCellW + kGap), y, kCellW, kCellH);
                rows.back().push_back(cells_[k].position);
            }
            y += kCellH;
            // The label column is at least one cell high, so the two text lines fit beside a
            // single row.
            sections.push_back({QRect(kMargin, top, kLabelW, std::max(y - top, kCellH)),
                                QString::fromUtf8(runs::TypeName(tx)),
                                QStringLiteral("%1–%2").arg(cells_[i].position).arg(cells_[end - 1].position)});
            y += kSectionGap;
            i = end;
        }
        if (keep) {
            rects_ = std::move(rects);
            sections_ = std::move(sections);
            rows_ = std::move(rows);
        }
        // Drops the trailing section gap and adds the bottom margin; with no cells this gives
        // 8-12+8 = 4.
        return y - kSectionGap + kMargin;
    }

    // types_ is indexed by the position itself; a position outside it counts as type 0.
    int typeOf(int position) const {
        return position >= 0 && static_cast<size_t>(position) < types_.size() ? types_[position] : 0;
    }

    std::vector<runs::PanelCell> cells_;
    std::vector<int> types_;
    int current_ = 0;
    int cursor_ = 0;
    std::vector<QRect> rects_;
    struct Section {
        QRect rect;      // the name's column beside the section's rows
        QString name;    // 单项选择
        QString range;   // 1–24
    };
    std::vector<Section> sections_;
    std::vector<std::vector<int>> rows_;
};

QuestionPanel::QuestionPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("QuestionPanel"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPanelBack);
    pal.setColor(QPalette::WindowText, QColor(60, 60, 60));
    setPalette(pal);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("PanelLabel1"));
    Label1->setFont(ui::SongFont(10.5, true));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("PanelLabel2"));
    Label2->setFont(ui::SongFont(9));
    Label2->setTextFormat(Qt::RichText);
    // The legend swatches use the answered fill darkened by 15% and the mark colour, matching the
    // grid.
    Label2->setText(QStringLiteral("<span style='color:%1'>■</span> 已答　"
                                   "<span style='color:#969696'>□</span> 未答　"
                                   "<span style='color:%2'>■</span> 标记　"
                                   "方向键选题，回车转到，Esc 关闭")
                        .arg(kAnswered.darker(115).name(), kMark.name()));
    Command1 = new QPushButton(QStringLiteral("关闭"), this);
    Command1->setObjectName(QStringLiteral("PanelClose"));
    Command1->setFont(ui::SongFont(10.5));
    // TabFocus stops a click on the button from taking focus from the grid.
    Command1->setFocusPolicy(Qt::TabFocus);

    grid_ = new PanelGrid(this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("PanelScroll"));
    scroll_->setWidget(grid_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes no focus, so focus goes to the grid; horizontal scrolling is off
    // because the grid's column count follows the width.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_->setAutoFillBackground(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addSpacing(12);
    top->addWidget(Label2, 1);
    top->addWidget(Command1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(4);
    box->addLayout(top);
    box->addWidget(scroll_, 1);

    // Scrolling keeps the cursor's cell visible with a vertical margin of half a cell plus a gap,
    // so its neighbours above and below show too.
    grid_->onChosen = [this](int p) { emit chosen(p); };
    grid_->onEscape = [this] { Close(); };
    grid_->onCursorMoved = [this](const QRect& r) {
        if (!r.isEmpty()) scroll_->ensureVisible(r.center().x(), r.center().y(), 0, r.height() / 2 + kGap);
    };
    connect(Command1, &QPushButton::clicked, this, [this] { Close(); });
    // The panel starts hidden and appears only through Open.
    hide();
}

void QuestionPanel::SetCells(std::vector<runs::PanelCell> cells, std::vector<int> types, int current) {
    // Counts are taken before the cells are moved into the grid; the bools add as 0 or 1.
    int answered = 0, marked = 0;
    for (const auto& c : cells) {
        answered += c.answered;
        marked += c.marked;
    }
    Label1->setText(QStringLiteral("题号　已答 %1 / 共 %2　标记 %3").arg(answered).arg(cells.size()).arg(marked));
    grid_->set(std::move(cells), std::move(types), current);
}

void QuestionPanel::Open() {
    show();
    raise();
    // Focus goes to the grid so the arrows move its cursor; re-setting the cursor repaints it and
    // scrolls it into view.
    grid_->setFocus(Qt::ShortcutFocusReason);
    grid_->moveCursor(grid_->cursor());
}

void QuestionPanel::Close() {
    // Closing an already hidden panel emits nothing, so closed fires once per opening.
    if (!isVisible()) return;
    hide();
    emit closed();
}

const std::vector<runs::PanelCell>& QuestionPanel::cells() const { return grid_->cells(); }

int QuestionPanel::cursor() const { return grid_->cursor(); }

QWidget* QuestionPanel::grid() const { return grid_; }

QRect QuestionPanel::cellRect(int position) const { return grid_->cellRect(position); }

void QuestionPanel::keyPressEvent(QKeyEvent* e) {
    // The keys stop here, so that none answers the question under the panel;
    // T goes on to the screen, which closes the panel with it.
    if (e->key() == Qt::Key_Escape) Close();
    const bool plainT =
        e->key() == Qt::Key_T && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Accepting every key except a plain T keeps it from reaching the screen behind; the ignored T
    // propagates to that screen.
    e->setAccepted(!plainT);
}
