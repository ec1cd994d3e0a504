/*
 * Paints every picture, icon and mouse pointer of the screens with QPainter, scaling each drawing
 * to the pixel size it is given. Each public function starts from a transparent Blank pixmap,
 * opens an antialiased painter and builds its picture from the private helpers: DrawEmblem puts
 * DrawAbacus over DrawBook, and DrawCoins, PaperBackground, LedgerLines, DoubleBorder and Plate
 * supply the rest. Helpers that change pen, brush or clip wrap the change in save/restore, so
 * callers keep their own painter state. HandPixmap is shared by both cursors, whose hot spot is
 * the finger tip at (11, 1), and MakeBackPicture places a clickable label and sizes its picture to
 * it.
 */
#include "ui/Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "ui/Controls.h"
#include "ui/Geometry.h"

namespace ui::pictures {

namespace {

const QColor kLedgerGreen(0x1F, 0x5E, 0x4B);
const QColor kDeepGreen(0x12, 0x3F, 0x33);
const QColor kGold(0xD9, 0xA4, 0x41);
const QColor kPaper(0xFB, 0xF6, 0xE6);
const QColor kInk(0x33, 0x2B, 0x22);
const QColor kRedBead(0xB8, 0x3A, 0x2E);

// Sizes below 1 x 1 are raised to 1 x 1, so a zero or negative size still yields a usable,
// non-null pixmap.
QPixmap Blank(QSize size, const QColor& fill = Qt::transparent) {
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    pm.fill(fill);
    return pm;
}

// Fits a font's pixel size so that text fills at most the width.
QFont FitFont(QFont f, const QString& text, double maxWidth, double maxPx) {
    // The font starts at maxPx, never below 6 px.
    f.setPixelSize(std::max(6, static_cast<int>(maxPx)));
    QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(text);
    // Only ever shrinks, in one proportional step that assumes text width scales with pixel size:
    // 40 px text measuring 500 wide with maxWidth 250 becomes 40 * 250 / 500 = 20 px. Empty text
    // (width 0) keeps maxPx.
    if (w > maxWidth && w > 0) f.setPixelSize(std::max(6, static_cast<int>(maxPx * maxWidth / w)));
    return f;
}

// An open account book: two pages with ruled lines and a red margin rule.
void DrawBook(QPainter& p, const QRectF& r, int lines = 7) {
    p.save();
    const double mid = r.center().x();
    // Curvature of the page edges: 6% of the book's height.
    const double sag = r.height() * 0.06;
    for (int side = 0; side < 2; ++side) {
        QPainterPath page;
        const double x0 = side == 0 ? r.left() : mid;
        const double x1 = side == 0 ? mid : r.right();
        const double outer = side == 0 ? x0 : x1;
        // Each page's top edge runs from its outer edge to the spine and bows upward through a
        // control point above the page's middle; its bottom edge bows upward less deeply toward
        // the outer corner.
        page.moveTo(outer, r.top() + sag);
        page.quadTo((x0 + x1) / 2, r.top() - sag * 0.3, side == 0 ? x1 : x0, r.top() + sag);
        page.lineTo(side == 0 ? x1 : x0, r.bottom());
        page.quadTo((x0 + x1) / 2, r.bottom() - sag * 1.3, outer, r.bottom() - sag * 0.2);
        page.closeSubpath();
        // Pen widths scale with the book's width and never fall below 1 px, so small emblems keep
        // visible strokes.
        p.setPen(QPen(kInk, std::max(1.0, r.width() / 160)));
        p.setBrush(kPaper);
        p.drawPath(page);
        // Ruled lines
        p.setClipPath(page);
        p.setPen(QPen(QColor(0x7F, 0xA8, 0xC9), std::max(1.0, r.width() / 300)));
        for (int i = 1; i <= lines; ++i) {
            // Lines are spread evenly between the top sag and half a sag above the bottom: with 7
            // lines the span is cut into 8 equal steps.
            const double y = r.top() + sag + (r.height() - sag * 1.5) * i / (lines + 1);
            p.drawLine(QPointF(x0 + r.width() * 0.03, y), QPointF(x1 - r.width() * 0.03, y));
        }
        p.setPen(QPen(kRedBead, std::max(1.0, r.width() / 250)));
        // The margin rule sits 22% into the left page and 12% into the right page.
        const double rule = side == 0 ? x0 + (x1 - x0) * 0.22 : x0 + (x1 - x0) * 0.12;
        p.drawLine(QPointF(rule, r.top()), QPointF(rule, r.bottom()));
        // Clipping is switched off before the next page so that the first page's clip cannot hide
        // the second.
        p.setClipping(false);
    }
    p.setPen(QPen(kInk, std::max(1.0, r.width() / 120)));
    // The spine is drawn last, over the inner edges of both pages.
    p.drawLine(QPointF(mid, r.top() + sag * 0.8), QPointF(mid, r.bottom() - sag * 0.7));
    p.restore();
}

// An abacus: a wooden frame, rods, a beam, two upper and five lower beads per rod.
void DrawAbacus(QPainter& p, const QRectF& r, int rods = 7) {
    p.save();
    // Frame thickness is 8% of the height, at least 2 px; it also sets the beam's thickness and
    // the frame's corner radius.
    const double frame = std::max(2.0, r.height() * 0.08);
    QLinearGradient wood(r.topLeft(), r.bottomLeft());
    wood.setColorAt(0, QColor(0x8B, 0x5A, 0x2B));
    wood.setColorAt(1, QColor(0x5C, 0x37, 0x17));
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawRoundedRect(r, frame * 0.6, frame * 0.6);
    const QRectF inner = r.adjusted(frame, frame, -frame, -frame);
    p.setBrush(QColor(0xF3, 0xE9, 0xD2));
    p.drawRect(inner);
    // The beam sits 30% down the inner area, leaving a short upper deck and a tall lower deck.
    const double beamY = inner.top() + inner.height() * 0.30;
    const double step = inner.width() / rods;
    const double beadW = step * 0.84;
    // Beads are 84% of a rod's spacing wide; their height is the smaller of 10.5% of the inner
    // height and 0.62 of the bead width, so wide, short abacuses keep flat beads.
    const double beadH = std::min(inner.height() * 0.105, beadW * 0.62);
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x2A), std::max(1.0, step * 0.06)));
    for (int i = 0; i < rods; ++i) {
        const double x = inner.left() + step * (i + 0.5);
        p.drawLine(QPointF(x, inner.top()), QPointF(x, inner.bottom()));
    }
    // The pen stays off from here on, so beads and the beam are drawn without outlines.
    p.setPen(Qt::NoPen);
    p.setBrush(wood);
    p.drawRect(QRectF(inner.left(), beamY - frame * 0.35, inner.width(), frame * 0.7));
    // A number set on the rods: each rod shows one digit.
    const int digits[] = {2, 0, 1, 6, 5, 8, 3, 7, 4};
    for (int i = 0; i < rods; ++i) {
        const double x = inner.left() + step * (i + 0.5);
        // The digits repeat every 9 rods. A digit of 5 or more lights the upper bead, and d % 5
        // lower beads are lit. For example, 8 lights the upper bead and 3 lower ones; 0 leaves
        // every bead unlit and away from the beam.
        const int d = digits[i % 9];
        const bool five = d >= 5;
        const int ones = d % 5;
        auto bead = [&](double cy, bool lit) {
            // The gradient's centre is offset up and to the left of the bead, giving it a
            // highlight.
            QRadialGradient g(QPointF(x - beadW * 0.15, cy - beadH * 0.2), beadW * 0.6);
            const QColor base = lit ? kRedBead : QColor(0x3A, 0x2A, 0x1E);
            g.setColorAt(0, base.lighter(170));
            g.setColorAt(1, base);
            p.setBrush(g);
            QPainterPath path;
            // The bead is a six-sided shape: pointed at its left and right ends and flat on top
            // and bottom.
            path.moveTo(x - beadW / 2, cy);
            path.lineTo(x - beadW * 0.2, cy - beadH / 2);
            path.lineTo(x + beadW * 0.2, cy - beadH / 2);
            path.lineTo(x + beadW / 2, cy);
            path.lineTo(x + beadW * 0.2, cy + beadH / 2);
            path.lineTo(x - beadW * 0.2, cy + beadH / 2);
            path.closeSubpath();
            p.drawPath(path);
        };
        // Upper deck: two beads; a counted bead sits at the beam.
        const double upTop = inner.top() + beadH * 0.6;
        // A lit upper bead rests just above the beam; the other upper bead stays at the top of the
        // deck.
        bead(five ? beamY - frame * 0.35 - beadH * 0.5 : upTop, five);
        bead(five ? upTop : upTop + beadH, false);
        // Lower deck: five beads; counted ones are pushed up to the beam.
        const double lowTop = beamY + frame * 0.35 + beadH * 0.5;
        const double lowBottom = inner.bottom() - beadH * 0.55;
        for (int k = 0; k < 5; ++k) {
            double cy;
            // Lit lower beads stack downward from the beam. Unlit ones stack upward from the
            // bottom, so bead k of 5 always keeps its own slot.
            if (k < ones)
                cy = lowTop + beadH * k;
            else
                cy = lowBottom - beadH * (4 - k);
            bead(cy, k < ones);
        }
    }
    p.restore();
}

// The book fills the lower part of r from 45% down and the abacus the upper half; the two overlap,
// and the abacus is drawn second so it lies across the book's top.
void DrawEmblem(QPainter& p, const QRectF& r, int rods = 7, int lines = 7) {
    // Book below, abacus leaning over it.
    const QRectF book(r.left() + r.width() * 0.02, r.top() + r.height() * 0.45, r.width() * 0.96,
                      r.height() * 0.52);
    DrawBook(p, book, lines);
    const QRectF abacus(r.left() + r.width() * 0.14, r.top() + r.height() * 0.03, r.width() * 0.72,
                        r.height() * 0.5);
    DrawAbacus(p, abacus, rods);
}

// Stacks n flattened ellipses (2r wide, 0.9r high), each raised 0.22r above the one before. Coins
// are drawn bottom first, so each later coin covers the one beneath. The centre of coin i lies at
// base.y - i * 0.22r.
void DrawCoins(QPainter& p, const QPointF& base, double radius, int n) {
    for (int i = 0; i < n; ++i) {
        const QRectF rc(base.x() - radius, base.y() - radius * 0.45 - i * radius * 0.22, radius * 2,
                        radius * 0.9);
        QLinearGradient g(rc.topLeft(), rc.bottomRight());
        g.setColorAt(0, kGold.lighter(140));
        g.setColorAt(1, kGold.darker(130));
        p.setBrush(g);
        p.setPen(QPen(kGold.darker(170), 1));
        p.drawEllipse(rc);
    }
    // The square hole of the top coin.
    const double top = base.y() - (n - 1) * radius * 0.22;
    p.setBrush(kGold.darker(190));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(base.x() - radius * 0.18, top - radius * 0.1, radius * 0.36, radius * 0.2));
}

// A vertical gradient over the whole size, from top colour to bottom colour.
void PaperBackground(QPainter& p, QSize size, const QColor& top, const QColor& bottom) {
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRect(QPoint(0, 0), size), g);
}

// Horizontal 1 px lines every spacing pixels, starting one spacing below the top; spacing must be
// positive for the loop to end.
void LedgerLines(QPainter& p, QSize size, const QColor& c, int spacing) {
    p.save();
    p.setPen(QPen(c, 1));
    for (int y = spacing; y < size.height(); y += spacing) p.drawLine(0, y, size.width(), y);
    p.restore();
}

// A corner ornament in the spirit of a ledger's ruled border.
void DoubleBorder(QPainter& p, QSize size, const QColor& c, double inset) {
    // Draws two rectangles: a 2 px outer one at inset from every edge and a 1 px inner one 4 px
    // further in.
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 2));
    p.drawRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset));
    p.setPen(QPen(c, 1));
    const double i2 = inset + 4;
    p.drawRect(QRectF(i2, i2, size.width() - 2 * i2, size.height() - 2 * i2));
    p.restore();
}

}  // namespace

QPixmap Splash(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every position and size below is a fraction of W and H, so the splash scales with the
    // control.
    const double W = size.width(), H = size.height();
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, kLedgerGreen.lighter(115));
    g.setColorAt(1, kDeepGreen);
    p.fillRect(pm.rect(), g);
    // Faint ledger grid
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // Translucent white grid: a horizontal line every 18 px and a vertical line every 90 px.
    for (int y = 0; y < H; y += 18) p.drawLine(0, y, static_cast<int>(W), y);
    for (int x = 0; x < W; x += 90) p.drawLine(x, 0, x, static_cast<int>(H));
    // Gold frame
    p.setPen(QPen(kGold, 2));
    p.setBrush(Qt::NoBrush);
    // Two nested frames, the outer at 8 px and the inner at 13 px from the edges.
    p.drawRect(QRectF(8, 8, W - 16, H - 16));
    p.setPen(QPen(kGold.darker(120), 1));
    p.drawRect(QRectF(13, 13, W - 26, H - 26));

    // Emblem in the upper middle
    const QRectF em(W * 0.24, H * 0.08, W * 0.52, H * 0.44);
    DrawEmblem(p, em);
    // Two coin stacks, to the right and left of the emblem, with radii tied to the width.
    DrawCoins(p, QPointF(W * 0.82, H * 0.47), W * 0.05, 4);
    DrawCoins(p, QPointF(W * 0.17, H * 0.49), W * 0.04, 3);

    // Titles
    const QString title = QStringLiteral("初级会计职称习题练习");
    // Each caption is shrunk by FitFont so it fits its share of the width; its height cap follows
    // H.
    QFont tf = FitFont(HeiFont(20, true), title, W * 0.82, H * 0.085);
    p.setFont(tf);
    p.setPen(QColor(0, 0, 0, 90));
    const QRectF titleRect(0, H * 0.56, W, H * 0.12);
    // The title is drawn twice: first offset by (2, 2) in translucent black as a shadow, then in
    // the light colour over it.
    p.drawText(titleRect.translated(2, 2), Qt::AlignCenter, title);
    p.setPen(QColor(0xFF, 0xF4, 0xD0));
    p.drawText(titleRect, Qt::AlignCenter, title);

    const QString sub = QStringLiteral("经济法基础  ·  会计实务");
    p.setFont(FitFont(SongFont(12, true), sub, W * 0.7, H * 0.05));
    p.setPen(kGold.lighter(130));
    p.drawText(QRectF(0, H * 0.685, W, H * 0.07), Qt::AlignCenter, sub);

    const QString line = QStringLiteral("章节练习 · 章节测试 · 全真模拟");
    p.setFont(FitFont(SongFont(10), line, W * 0.62, H * 0.04));
    p.setPen(QColor(0xE8, 0xF2, 0xEC));
    p.drawText(QRectF(0, H * 0.76, W, H * 0.06), Qt::AlignCenter, line);
    return pm;
}

namespace {

// A rounded plate filled from top to bottom with a gradient, inside the
// picture's rectangle; returns the plate's rectangle.
QRectF Plate(QPainter& p, const QRect& area, const QColor& top, const QColor& bottom, const QPen& pen,
             double roundness) {
    // Insetting by 1.5 px keeps the pen's stroke inside the pixmap, so the rim is not cut at the
    // edges.
    const QRectF r = QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(pen);
    // The corner radius is a fraction of the plate's height, so plates of any width keep the same
    // roundness.
    p.drawRoundedRect(r, r.height() * roundness, r.height() * roundness);
    return r;
}

}  // namespace

QPixmap EnterPlate(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = Plate(p, pm.rect(), kGold.lighter(135), kGold.darker(115), QPen(kGold.darker(170), 1.5), 0.25);
    const QString text = QStringLiteral("进入");
    // The caption is limited to half the plate's width and height and centred in a box from 8% to
    // 63% of the width, leaving the right side for the arrow.
    p.setFont(FitFont(HeiFont(14, true), text, r.width() * 0.5, r.height() * 0.5));
    p.setPen(kDeepGreen);
    const QRectF textRect(r.left() + r.width() * 0.08, r.top(), r.width() * 0.55, r.height());
    p.drawText(textRect, Qt::AlignCenter, text);
    // Arrow
    const double ax = r.left() + r.width() * 0.66, ay = r.center().y(), s = r.height() * 0.22;
    QPainterPath arrow;
    arrow.moveTo(ax, ay - s * 0.45);
    arrow.lineTo(ax + s, ay - s * 0.45);
    arrow.lineTo(ax + s, ay - s);
    arrow.lineTo(ax + s * 2, ay);
    arrow.lineTo(ax + s, ay + s);
    arrow.lineTo(ax + s, ay + s * 0.45);
    arrow.lineTo(ax, ay + s * 0.45);
    arrow.closeSubpath();
    p.setBrush(kDeepGreen);
    p.setPen(Qt::NoPen);
    p.drawPath(arrow);
    return pm;
}

QPixmap StartBoardBackground(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    PaperBackground(p, size, QColor(0xFF, 0xFB, 0xEE), QColor(0xF1, 0xE6, 0xC8));
    LedgerLines(p, size, QColor(0xC9, 0xDC, 0xEA, 120), 24);
    // A green band along the bottom, like a ledger's binding.
    const double band = size.height() * 0.06;
    p.fillRect(QRectF(0, size.height() - band, size.width(), band), kLedgerGreen);
    p.fillRect(QRectF(0, size.height() - band, size.width(), 2), kGold);
    // The border gets the height above the band, so it closes just above the binding instead of
    // crossing it.
    DoubleBorder(p, QSize(size.width(), static_cast<int>(size.height() - band)), kLedgerGreen, 6);
    return pm;
}

QPixmap StartBoardEmblem(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double W = size.width(), H = size.height();
    DrawEmblem(p, QRectF(W * 0.04, H * 0.02, W * 0.92, H * 0.8));
    DrawCoins(p, QPointF(W * 0.86, H * 0.9), std::min(W, H) * 0.09, 3);
    DrawCoins(p, QPointF(W * 0.12, H * 0.92), std::min(W, H) * 0.07, 2);
    return pm;
}

QPixmap SubjectChoiceBackground(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    PaperBackground(p, size, QColor(0xEE, 0xF7, 0xF1), QColor(0xD5, 0xEA, 0xDD));
    LedgerLines(p, size, QColor(0xB5, 0xD3, 0xC2, 110), 22);
    // Two soft panels behind the two subjects.
    const double W = size.width(), H = size.height();
    p.setPen(QPen(kLedgerGreen.lighter(140), 1));
    p.setBrush(QColor(255, 255, 255, 150));
    // The panels sit at 14% and 42% of the height, each 20% tall, in translucent white.
    p.drawRoundedRect(QRectF(W * 0.07, H * 0.14, W * 0.86, H * 0.2), 10, 10);
    p.drawRoundedRect(QRectF(W * 0.07, H * 0.42, W * 0.86, H * 0.2), 10, 10);
    // Emblem faint in the lower left.
    p.setOpacity(0.35);
    DrawEmblem(p, QRectF(W * 0.03, H * 0.79, W * 0.14, H * 0.18));
    p.setOpacity(1);
    DoubleBorder(p, size, kLedgerGreen, 5);
    return pm;
}

QPixmap BankChoiceBackground(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    PaperBackground(p, size, QColor(0xFD, 0xF8, 0xEA), QColor(0xEE, 0xE4, 0xCB));
    const double W = size.width(), H = size.height();
    // Title band
    QLinearGradient band(0, 0, W, 0);
    band.setColorAt(0, QColor(0xDD, 0xEB, 0xF8));
    band.setColorAt(0.5, QColor(0xF5, 0xF9, 0xFE));
    band.setColorAt(1, QColor(0xDD, 0xEB, 0xF8));
    p.fillRect(QRectF(0, 0, W, H * 0.14), band);
    p.fillRect(QRectF(0, H * 0.14, W, 2), kGold);
    // Ledger lines are drawn after the band, so they also cross it.
    LedgerLines(p, QSize(size.width(), size.height()), QColor(0xC9, 0xDC, 0xEA, 90), 24);
    p.setOpacity(0.3);
    DrawCoins(p, QPointF(W * 0.08, H * 0.93), W * 0.035, 3);
    p.setOpacity(1);
    DoubleBorder(p, size, kLedgerGreen, 5);
    return pm;
}

QPixmap BackArrow(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = Plate(p, pm.rect(), kLedgerGreen.lighter(150), kLedgerGreen, QPen(kDeepGreen, 1.2), 0.3);
    // A curved arrow pointing back (to the left).
    const double cx = r.center().x(), cy = r.center().y();
    // The arrow's scale is 32% of the plate's smaller side, so it stays round on non-square
    // plates.
    const double s = std::min(r.width(), r.height()) * 0.32;
    QPainterPath path;
    path.moveTo(cx + s * 1.1, cy + s * 0.9);
    // The shaft curves from the lower right, up over the top, and ends toward the left. A round
    // cap softens its tail.
    path.cubicTo(cx + s * 1.3, cy - s * 0.4, cx + s * 0.2, cy - s * 0.55, cx - s * 0.5, cy - s * 0.35);
    p.setPen(QPen(Qt::white, std::max(1.5, s * 0.35), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    QPainterPath head;
    // A filled triangle at the shaft's left end forms the head.
    head.moveTo(cx - s * 1.2, cy - s * 0.3);
    head.lineTo(cx - s * 0.35, cy - s * 1.0);
    head.lineTo(cx - s * 0.25, cy + s * 0.35);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(head);
    return pm;
}

QPixmap Calculator(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The body is sized from the smaller side (0.78 wide, 0.96 high) and centred, so any aspect
    // ratio gives an upright calculator.
    const double side = std::min(size.width(), size.height());
    const QRectF body((size.width() - side * 0.78) / 2, (size.height() - side * 0.96) / 2, side * 0.78,
                      side * 0.96);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(0x5B, 0x6B, 0x7A));
    g.setColorAt(1, QColor(0x2E, 0x38, 0x42));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x1C, 0x22, 0x28), 1));
    p.drawRoundedRect(body, side * 0.08, side * 0.08);
    const double pad = body.width() * 0.1;
    // The screen spans the body's width inside a 10% padding and takes 20% of the body's height.
    const QRectF screen(body.left() + pad, body.top() + pad, body.width() - 2 * pad, body.height() * 0.2);
    p.setBrush(QColor(0xC8, 0xE6, 0xC0));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(screen, 2, 2);
    // This pen colours the screen's digits and stays set, so it also outlines every key drawn
    // below.
    p.setPen(QColor(0x22, 0x3A, 0x22));
    QFont f = QFont();
    f.setPixelSize(std::max(6, static_cast<int>(screen.height() * 0.75)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(screen.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("123"));
    const double top = screen.bottom() + pad * 0.8;
    // The area under the screen is split into a 4 x 4 grid; each key fills 80% of its cell and is
    // centred in it.
    const double kw = (body.width() - 2 * pad) / 4, kh = (body.bottom() - pad - top) / 4;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const QRectF key(body.left() + pad + col * kw + kw * 0.1, top + row * kh + kh * 0.1, kw * 0.8,
                             kh * 0.8);
            // The rightmost column is gold.
            p.setBrush(col == 3 ? kGold : QColor(0xEE, 0xEE, 0xEE));
            p.drawRoundedRect(key, 1.5, 1.5);
        }
    return pm;
}

QPixmap Emblem(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px margin keeps the strokes at the outer edge from being cut.
    DrawEmblem(p, QRectF(pm.rect()).adjusted(1, 1, -1, -1));
    return pm;
}

QPixmap AppIcon(QSize size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(size.width(), size.height());
    const QRectF square((size.width() - s) / 2, (size.height() - s) / 2, s, s);
    // A ledger-green tile with a gold rim; small sizes keep fewer rods and
    // ruled lines so that beads and pages still read as such.
    const double rim = std::max(1.0, s / 28);
    const QRectF tile = square.adjusted(rim / 2 + s * 0.03, rim / 2 + s * 0.03, -rim / 2 - s * 0.03, -rim / 2 - s * 0.03);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, kLedgerGreen.lighter(125));
    g.setColorAt(1, kDeepGreen);
    p.setBrush(g);
    p.setPen(QPen(kGold, rim));
    p.drawRoundedRect(tile, s * 0.17, s * 0.17);
    // Detail falls with size: at s up to 24 there are 3 rods and 2 lines, up to 48 there are 5 and
    // 4, and above that 7 and 7. For example, a 32 px icon gets 5 rods, 4 lines and an inset of
    // 0.13 * 32 = 4.16 px.
    const int rods = s <= 24 ? 3 : s <= 48 ? 5 : 7;
    const int lines = s <= 24 ? 2 : s <= 48 ? 4 : 7;
    const double inset = s * (s <= 24 ? 0.1 : 0.13);
    // The bottom inset is 0.8 of the others, so the book sits a little lower in the tile.
    DrawEmblem(p, tile.adjusted(inset, inset, -inset, -inset * 0.8), rods, lines);
    return pm;
}

namespace {

// A pointing hand: the index finger up, three fingers folded, the thumb at
// the side. Drawn on a 32 x 32 grid; the hot spot is the finger tip.
QPixmap HandPixmap(const QColor& fill) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // The outline runs from the left side of the index finger over its tip, steps down over the
    // tops of the three folded fingers, goes around the palm to the thumb, and closes back at the
    // index finger.
    hand.moveTo(10, 2.5);
    hand.cubicTo(10, 1, 13, 1, 13, 2.5);          // finger tip
    hand.lineTo(13, 12);
    hand.cubicTo(13, 10.5, 16, 10.5, 16, 12);     // second finger
    hand.lineTo(16, 13);
    hand.cubicTo(16, 11.5, 19, 11.5, 19, 13);     // third finger
    hand.lineTo(19, 14);
    hand.cubicTo(19, 12.5, 22, 12.5, 22, 14);     // little finger
    hand.lineTo(22, 22);
    hand.cubicTo(22, 26, 20, 29, 17, 29);
    hand.lineTo(12, 29);
    hand.cubicTo(9.5, 29, 8, 27, 6.5, 24.5);
    hand.lineTo(3.2, 18);
    hand.cubicTo(2.4, 16.5, 4.4, 15, 5.6, 16.2);  // thumb
    hand.lineTo(10, 20);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 0.8));
    // Short lines mark the gaps between the folded fingers, each starting at the top of a finger.
    p.drawLine(QPointF(13, 12), QPointF(13, 17));
    p.drawLine(QPointF(16, 13), QPointF(16, 17));
    p.drawLine(QPointF(19, 14), QPointF(19, 17));
    return pm;
}

}  // namespace

// The hot spot (11, 1) is at the top of the index finger, whose tip spans x 10 to 13.
QCursor HandCursor() { return QCursor(HandPixmap(Qt::white), 11, 1); }

QCursor LinkPointer() {
    // The hand with a small gold diamond (the "◆" of the link labels).
    QPixmap pm = HandPixmap(QColor(0xFF, 0xF8, 0xE0));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath diamond;
    // A diamond centred at (26, 26.5) in the pixmap's lower right corner, clear of the finger tip.
    diamond.moveTo(26, 22);
    diamond.lineTo(30.5, 26.5);
    diamond.lineTo(26, 31);
    diamond.lineTo(21.5, 26.5);
    diamond.closeSubpath();
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(0xE0, 0x20, 0xE0));
    p.drawPath(diamond);
    // The painter is ended before the pixmap is passed to QCursor, so all painting on it is
    // complete.
    p.end();
    return QCursor(pm, 11, 1);
}

}  // namespace ui::pictures

namespace ui {

ClickLabel* MakeBackPicture(QWidget* parent, double left, double top, double width, double height,
                            const QString& toolTip) {
    auto* image = new ClickLabel(parent);
    image->setObjectName(QStringLiteral("Image1"));
    // The label is placed first, so that size() already holds its final size when BackArrow draws
    // the picture to fit it.
    PlaceTwips(image, left, top, width, height);
    image->setPixmap(pictures::BackArrow(image->size()));
    image->setCursor(pictures::HandCursor());
    image->setToolTip(toolTip);
    MakeTransparent(image);
    return image;
}

}  // namespace ui
