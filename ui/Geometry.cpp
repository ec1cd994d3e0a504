/*
 * Converts design units and colour values into Qt pixels, colours and fonts. Twips scale with the
 * primary screen's logical DPI: 1440 twips are 96 px at 96 dpi. Colours come as &H00BBGGRR
 * integers, and the top bit selects a palette role instead. The font helpers ask for family names
 * that InstallFontSubstitutions maps to installed fonts. ProportionalLayout records design
 * rectangles in add and recomputes them on each apply, so apply has to run again after the host
 * changes size.
 */
#include "ui/Geometry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double LogicalDpi() {
    if (auto* s = QGuiApplication::primaryScreen()) {
        const double dpi = s->logicalDotsPerInchX();
        // No screen, or a DPI of 1 or less, falls back to 96, which also keeps PxToTwips from
        // dividing by zero.
        if (dpi > 1) return dpi;
    }
    return 96.0;
}

// lround rounds halves away from zero: 7.5 gives 8, -7.5 gives -8.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// The system colours of the &H80000000 range name palette roles.
QColor SystemColour(int index) {
    const QPalette p = QApplication::palette();
    // Only the low byte of the colour value arrives here; any index not listed gives the Window
    // colour.
    switch (index) {
    case 0x01: return p.color(QPalette::Window);          // desktop
    case 0x02: case 0x0A: return p.color(QPalette::Highlight);  // active caption / border
    case 0x04: case 0x05: return p.color(QPalette::Base);        // menu, window
    case 0x06: case 0x10: return p.color(QPalette::Mid);         // frame, shadow
    case 0x07: case 0x08: case 0x09: return p.color(QPalette::WindowText);
    case 0x0D: return p.color(QPalette::Highlight);
    case 0x0E: return p.color(QPalette::HighlightedText);
    case 0x0F: return p.color(QPalette::Button);
    case 0x11: return p.color(QPalette::Disabled, QPalette::WindowText);
    case 0x12: return p.color(QPalette::ButtonText);
    case 0x14: return p.color(QPalette::Light);
    case 0x15: return p.color(QPalette::Dark);
    case 0x16: return p.color(QPalette::Midlight);
    case 0x17: return p.color(QPalette::ToolTipText);
    case 0x18: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Window);
    }
}

}  // namespace

// At 120 dpi, 1500 twips give 1500 × 120 / 1440 = 125 px.
int TwipsToPx(double twips) { return Round(twips * LogicalDpi() / 1440.0); }

double PxToTwips(int px) { return px * 1440.0 / LogicalDpi(); }

QRect TwipsRect(double left, double top, double width, double height) {
    // Negative sizes clamp to 0; left and top may stay negative.
    return QRect(TwipsToPx(left), TwipsToPx(top), std::max(0, TwipsToPx(width)),
                 std::max(0, TwipsToPx(height)));
}

void PlaceTwips(QWidget* w, double left, double top, double width, double height) {
    if (w) w->setGeometry(TwipsRect(left, top, width, height));
}

void SetClientSizeTwips(QWidget* w, double width, double height, bool fixed) {
    if (!w) return;
    const QSize size(TwipsToPx(width), TwipsToPx(height));
    if (fixed)
        w->setFixedSize(size);
    else
        w->resize(size);
}

void CentreOnScreen(QWidget* w) {
    if (!w) return;
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect avail = s->availableGeometry();
    // The frame is not known before the first showing; centre the client area.
    const QSize frame = w->frameGeometry().size().expandedTo(w->size());
    w->move(avail.left() + std::max(0, (avail.width() - frame.width()) / 2),
            avail.top() + std::max(0, (avail.height() - frame.height()) / 2));
}

QColor VbColor(std::int32_t bbggrr) {
    const auto v = static_cast<std::uint32_t>(bbggrr);
    // E.g. 0x8000000F takes index 0x0F, the palette's Button colour.
    if (v & 0x80000000u) return SystemColour(static_cast<int>(v & 0xFFu));
    // The low byte is red: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
                  static_cast<int>((v >> 16) & 0xFFu));
}

std::int32_t ToVbColor(const QColor& c) {
    const QColor rgb = c.toRgb();
    // Alpha is dropped and the top byte stays zero, so the result never reads back as a system
    // colour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgb.red()) |
                                     (static_cast<std::uint32_t>(rgb.green()) << 8) |
                                     (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

void SetBackColour(QWidget* w, std::int32_t bbggrr) {
    if (!w) return;
    const QColor c = VbColor(bbggrr);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    // Also sets the widget's own background role, and Button, so widgets that paint with neither
    // Window nor Button still get the colour.
    p.setColor(w->backgroundRole(), c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetForeColour(QWidget* w, std::int32_t bbggrr) {
    if (!w) return;
    const QColor c = VbColor(bbggrr);
    QPalette p = w->palette();
    // Disabled is left alone, so a disabled widget keeps its palette's own text colour.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, c);
        p.setColor(group, QPalette::ButtonText, c);
        p.setColor(group, QPalette::Text, c);
        p.setColor(group, w->foregroundRole(), c);
    }
    w->setPalette(p);
}

void MakeTransparent(QWidget* w) {
    if (!w) return;
    w->setAutoFillBackground(false);
    // With auto-fill off and no system background, the parent's colour shows through.
    w->setAttribute(Qt::WA_NoSystemBackground, true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Button, Qt::transparent);
    w->setPalette(p);
}

QFont SongFont(double points, bool bold) {
    // The family is a name to be substituted; the style hint guides the matcher when no substitute
    // is found.
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleHint(QFont::Serif);
    return f;
}

QFont HeiFont(double points, bool bold) {
    QFont f(QStringLiteral("黑体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

void InstallFontSubstitutions() {
    // First choice, then what else may be installed. A family that is not
    // installed is skipped by the font matcher.
    const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                           QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
                           QStringLiteral("AR PL SungtiL GB"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList hei{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                          QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                          QStringLiteral("Droid Sans Fallback"), QStringLiteral("AR PL UMing CN")};
    // Chinese and Latin spellings of each family share one list.
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                QStringLiteral("新宋体"), QStringLiteral("NSimSun")})
        QFont::insertSubstitutions(name, song);
    for (const QString& name : {QStringLiteral("黑体"), QStringLiteral("SimHei")})
        QFont::insertSubstitutions(name, hei);
}

ProportionalLayout::ProportionalLayout(QWidget* host, double logicalWidth, double logicalHeight)
    : host_(host), lw_(logicalWidth > 0 ? logicalWidth : 1), lh_(logicalHeight > 0 ? logicalHeight : 1) {}

void ProportionalLayout::add(QWidget* w, double left, double top, double width, double height,
                             Keep keep) {
    if (!w) return;
    // The size in pixels a PositionOnly or NotHeight control keeps is the one
    // it has when it is added (place it on its design rectangle first).
    items_.push_back({w, left, top, width, height, keep, w->size()});
}

void ProportionalLayout::apply() {
    // A minimised host's size would shrink every control, so nothing is moved.
    if (!host_ || host_->isMinimized()) return;
    const QSize client = host_->size();
    if (client.width() <= 0 || client.height() <= 0) return;
    // E.g. a logical width of 9600 and an 800 px client give sx = 1/12; a control at l = 1200
    // lands at x = 100.
    const double sx = client.width() / lw_;
    const double sy = client.height() / lh_;
    for (const Item& it : items_) {
        if (!it.w) continue;
        const int x = Round(it.l * sx);
        const int y = Round(it.t * sy);
        const int w = std::max(0, Round(it.wd * sx));
        const int h = std::max(0, Round(it.h * sy));
        switch (it.keep) {
        case Rect: it.w->setGeometry(x, y, w, h); break;
        // Only the position scales; width and height are the ones recorded by add.
        case PositionOnly: it.w->setGeometry(x, y, it.fixed.width(), it.fixed.height()); break;
        case NotHeight: it.w->setGeometry(x, y, w, it.fixed.height()); break;
        }
    }
}

}  // namespace ui
