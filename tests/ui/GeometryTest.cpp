// Twips, VB colours and the proportional layout.
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

#include "ui/Geometry.h"

namespace {

// Needs a QGuiApplication with a primary screen. The horizontal logical DPI is the scale for
// twips.
double Dpi() { return QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }

TEST(Twips, FollowTheLogicalDpi) {
    // 1440 twips make one inch, so they map to the DPI. At 96 dpi, 10155 twips give 10155 / 15 =
    // 677 px.
    EXPECT_EQ(ui::TwipsToPx(1440), qRound(Dpi()));
    EXPECT_EQ(ui::TwipsToPx(0), 0);
    EXPECT_EQ(ui::TwipsToPx(10155), qRound(10155 * Dpi() / 1440));
    // A round trip may be off by one pixel's worth of twips, which is 15 at 96 dpi.
    EXPECT_NEAR(ui::PxToTwips(ui::TwipsToPx(7200)), 7200, 1440 / Dpi());
    const QRect r = ui::TwipsRect(150, 120, 10455, 6015);
    EXPECT_EQ(r, QRect(ui::TwipsToPx(150), ui::TwipsToPx(120), ui::TwipsToPx(10455), ui::TwipsToPx(6015)));
}

TEST(Twips, FixedClientSize) {
    QWidget w;
    ui::SetClientSizeTwips(&w, 10770, 7320);
    EXPECT_EQ(w.size(), QSize(ui::TwipsToPx(10770), ui::TwipsToPx(7320)));
    // Equal minimum and maximum sizes make the client size fixed.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
}

struct ColourCase {
    std::int32_t vb;
    QColor rgb;
};

class VbColours : public ::testing::TestWithParam<ColourCase> {};

// Red sits in the low byte and blue in the high byte, so 0x00BCF9FE reads as red FE, green F9 and
// blue BC.
TEST_P(VbColours, ReadBlueGreenRedFromHighToLow) {
    const auto& c = GetParam();
    EXPECT_EQ(ui::VbColor(c.vb), c.rgb);
    EXPECT_EQ(ui::ToVbColor(c.rgb), c.vb);
}

INSTANTIATE_TEST_SUITE_P(Table, VbColours,
                         ::testing::Values(ColourCase{0x000000FF, QColor(255, 0, 0)},
                                           ColourCase{0x00FF0000, QColor(0, 0, 255)},
                                           ColourCase{0x0000FF00, QColor(0, 255, 0)},
                                           ColourCase{0x00C0FFC0, QColor(0xC0, 0xFF, 0xC0)},
                                           ColourCase{0x00C000C0, QColor(0xC0, 0, 0xC0)},
                                           ColourCase{0x00BCF9FE, QColor(0xFE, 0xF9, 0xBC)},
                                           ColourCase{0, QColor(0, 0, 0)}));

TEST(VbColour, SystemColourIsAPaletteColour) {
    // &H8000000F is the button face of the system palette, never black-by-accident.
    EXPECT_TRUE(ui::VbColor(static_cast<std::int32_t>(0x8000000F)).isValid());
}

TEST(Colours, BackColourFillsAndForeColourPaintsText) {
    QLabel l;
    ui::SetBackColour(&l, 0x00C0FFC0);
    ui::SetForeColour(&l, 0x00C00000);
    EXPECT_TRUE(l.autoFillBackground());
    EXPECT_EQ(l.palette().color(l.backgroundRole()), QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(l.palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));
    // Undoes the fill that SetBackColour switched on.
    ui::MakeTransparent(&l);
    EXPECT_FALSE(l.autoFillBackground());
}

TEST(Fonts, SongAndHeiAreSubstitutedByInstalledChineseFonts) {
    const QFont song = ui::SongFont(15.75, true);
    EXPECT_EQ(song.family(), QStringLiteral("宋体"));
    EXPECT_DOUBLE_EQ(song.pointSizeF(), 15.75);
    EXPECT_TRUE(song.bold());
    EXPECT_EQ(ui::HeiFont(15).family(), QStringLiteral("黑体"));
    EXPECT_FALSE(QFont::substitutes(QStringLiteral("宋体")).isEmpty());
    EXPECT_FALSE(QFont::substitutes(QStringLiteral("黑体")).isEmpty());
    // Whatever is installed, the Chinese captions must have glyphs.
    QFontMetrics fm(song);
    EXPECT_TRUE(fm.inFont(QChar(0x4F1A)));   // 会
}

// The host's design size is 1000×800, and add records each widget's design rectangle (x, y, width,
// height). apply scales by the host's current size over the design size, separately for each axis.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(1000, 800);
        a = new QWidget(&host);
        combo = new QWidget(&host);
        check = new QWidget(&host);
        combo->resize(37, 22);
        check->resize(81, 25);
        layout.add(a, 100, 200, 300, 400);
        // PositionOnly scales only the position, so the widget keeps its current 37×22.
        layout.add(combo, 500, 400, 550, 330, ui::ProportionalLayout::PositionOnly);
        // NotHeight scales x, y and width but keeps the current height of 25.
        layout.add(check, 200, 100, 100, 375, ui::ProportionalLayout::NotHeight);
    }
    QWidget host;
    QWidget *a, *combo, *check;
    ui::ProportionalLayout layout{&host, 1000, 800};
};

TEST_F(Layout, StretchesEachAxisOnItsOwn) {
    host.resize(2000, 400);
    layout.apply();
    // The x scale is 2000 / 1000 = 2 and the y scale is 400 / 800 = 0.5, so (100, 200, 300, 400)
    // becomes (200, 100, 600, 200).
    EXPECT_EQ(a->geometry(), QRect(200, 100, 600, 200));
    EXPECT_EQ(combo->geometry(), QRect(1000, 200, 37, 22));   // size kept
    // (200, 100, 100) scale to x 400, y 50 and width 200, while the height of 25 stays.
    EXPECT_EQ(check->geometry(), QRect(400, 50, 200, 25));    // height kept
}

TEST_F(Layout, ANarrowWindowSqueezesEverything) {
    host.resize(100, 80);
    layout.apply();
    // A 0.1 scale on both axes.
    EXPECT_EQ(a->geometry(), QRect(10, 20, 30, 40));
    host.resize(1000, 800);
    layout.apply();
    // Returning to the design size restores the design rectangle, so apply works from the stored
    // rectangles and not from the shrunken geometry.
    EXPECT_EQ(a->geometry(), QRect(100, 200, 300, 400));
}

}  // namespace
