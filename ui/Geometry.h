#pragma once
// Twips (1/1440 inch; 15 twips per pixel at 96 dpi, scaled with the screen's
// logical DPI), colours in the &H00BBGGRR form, fonts, and the proportional
// layout of the sizable screens.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace ui {

int TwipsToPx(double twips);
double PxToTwips(int px);
QRect TwipsRect(double left, double top, double width, double height);
// Places a control on its design rectangle (twips, relative to its parent).
void PlaceTwips(QWidget* w, double left, double top, double width, double height);
// Fixes a window's client area to a size in twips.
void SetClientSizeTwips(QWidget* w, double width, double height, bool fixed = true);
void CentreOnScreen(QWidget* w);

QColor VbColor(std::int32_t bbggrr);
std::int32_t ToVbColor(const QColor& c);
// Background of a widget (auto-filled) and its text colour.
void SetBackColour(QWidget* w, std::int32_t bbggrr);
void SetForeColour(QWidget* w, std::int32_t bbggrr);
// A label or check box without a background of its own.
void MakeTransparent(QWidget* w);

// "宋体" and "黑体" at a point size; the families are substituted by the
// Chinese fonts installed on the machine (InstallFontSubstitutions).
QFont SongFont(double points, bool bold = false);
QFont HeiFont(double points, bool bold = false);
void InstallFontSubstitutions();

// Stretches controls with the window: each control keeps its design rectangle
// in a fixed logical coordinate space spanning the client area.
class ProportionalLayout {
public:
    enum Keep { Rect, PositionOnly, NotHeight };
    ProportionalLayout(QWidget* host, double logicalWidth, double logicalHeight);
    // PositionOnly keeps, and NotHeight keeps the height of, the size in
    // pixels the control has when it is added: place it on its design
    // rectangle (PlaceTwips) before adding it.
    void add(QWidget* w, double left, double top, double width, double height, Keep keep = Rect);
    // Puts every control back on its rectangle for the host's current client
    // area; does nothing while the host is minimised.
    void apply();

private:
    struct Item { QWidget* w; double l, t, wd, h; Keep keep; QSize fixed; };
    QWidget* host_;
    double lw_, lh_;
    std::vector<Item> items_;
};

}  // namespace ui
