// The proportional layout of both practice screens, their text size and bold
// controls, and captions that fit their places at the design size.
#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

#include "tests/practice/PracticeSupport.h"

using namespace practice_test;

namespace {

// Where a design rectangle lands for a client area of w x h pixels.
QRect Expected(const practice::PracticeDesign& d, double l, double t, double wd, double ht, QSize client) {
    // fx and fy are pixels per logical unit, and each of the four values is rounded on its own.
    // With a logicalWidth of 1000 and a client 1600 wide, a place at left 250 and width 100 lands
    // at x 400 and width 160.
    const double fx = client.width() / d.logicalWidth, fy = client.height() / d.logicalHeight;
    return QRect(qRound(l * fx), qRound(t * fy), qRound(wd * fx), qRound(ht * fy));
}

// Allows one pixel either way on each value to absorb rounding.
void ExpectNear(const QRect& got, const QRect& want, const char* what) {
    EXPECT_NEAR(got.x(), want.x(), 1) << what;
    EXPECT_NEAR(got.y(), want.y(), 1) << what;
    EXPECT_NEAR(got.width(), want.width(), 1) << what;
    EXPECT_NEAR(got.height(), want.height(), 1) << what;
}

// Linear search by name; a missing name records a failure and returns a static all-zero place so
// the test can go on.
const practice::DesignPlace& Place(const practice::PracticeDesign& d, const char* name) {
    for (const auto& p : d.places)
        if (std::string(p.name) == name) return p;
    static practice::DesignPlace none{"", 0, 0, 0, 0};
    ADD_FAILURE() << "no design place " << name;
    return none;
}

// Width a check box needs for its indicator and caption.
int CheckBoxNeed(QCheckBox* c, const QString& text) {
    // Adds the style's indicator width, the gap after it and the text advance in the box's own
    // font; any other margin the style draws is left out.
    QStyleOptionButton opt;
    opt.initFrom(c);
    const int indicator = c->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, c);
    const int spacing = c->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, c);
    return indicator + spacing + QFontMetrics(c->font()).horizontalAdvance(text);
}

struct ScreenKind {
    const char* name;
    bool caseScreen;
};

// For the case screen the run also holds a Q(2, 5, 1, "13") row, which makes Start open Formlxdt;
// Design returns the static design of whichever screen the parameter names.
class Layout : public PracticeFixture, public ::testing::WithParamInterface<ScreenKind> {
protected:
    practice::PracticeScreen* StartScreen() {
        std::vector<store::QuestionRow> rows{Single(1)};
        if (GetParam().caseScreen) {
            auto c = testing_support::Q(2, 5, 1, "13");
            rows.push_back(c);
        }
        return Start(rows);
    }
    const practice::PracticeDesign& Design() const {
        return GetParam().caseScreen ? Formlxdt::Design() : Formlxty::Design();
    }
};

TEST_P(Layout, DesignSizePlacesEveryControlOnItsRectangle) {
    auto* f = StartScreen();
    ASSERT_NE(f, nullptr);
    const auto& d = Design();
    // At start the window size is the design client size converted from twips to pixels.
    EXPECT_EQ(f->size(), QSize(ui::TwipsToPx(d.clientWidth), ui::TwipsToPx(d.clientHeight)));
    for (const char* name : {"Label2", "Label4", "Label6", "Command2", "Image1"}) {
        const auto& p = Place(d, name);
        ExpectNear(f->findChild<QWidget*>(name)->geometry(),
                   Expected(d, p.left, p.top, p.width, p.height, f->size()), name);
    }
    // Option rows start at rowTop and step by rowStep, so row 4 starts at rowTop + 4 * rowStep; a
    // row's radio button and check box share one rectangle.
    for (int i = 0; i < 5; ++i) {
        const double top = d.rowTop + d.rowStep * i;
        ExpectNear(f->Label3[i]->geometry(),
                   Expected(d, d.labelLeft, top, d.labelWidth, d.labelHeight, f->size()), "Label3");
        EXPECT_EQ(f->Option1[i]->geometry(), f->Check1[i]->geometry());
    }
}

TEST_P(Layout, ResizeStretchesRectanglesButKeepsFontsComboSizesAndMarkHeight) {
    auto* f = StartScreen();
    const auto& d = Design();
    // The Check4 height, both combo sizes and the stem font are recorded before resizing and must
    // not change.
    const int checkHeight = f->Check4->height();
    const QSize combo1 = f->Combo1->size(), combo3 = f->Combo3->size();
    const QFont stem = f->Label2->font();

    // Both sizes are built from the starting size before the loop runs: first 8/5 wide and 13/10
    // tall, then 3/5 wide, so 800 by 600 becomes 1280 by 780 and then 480 by 600.
    for (QSize size : {QSize(f->width() * 8 / 5, f->height() * 13 / 10), QSize(f->width() * 3 / 5, f->height())}) {
        f->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(f->size(), size);
        for (const char* name : {"Label2", "Label8", "Label4", "Command4", "Check5"}) {
            const auto& p = Place(d, name);
            ExpectNear(f->findChild<QWidget*>(name)->geometry(),
                       Expected(d, p.left, p.top, p.width, p.height, size), name);
        }
        ExpectNear(f->Label3[4]->geometry(),
                   Expected(d, d.labelLeft, d.rowTop + 4 * d.rowStep, d.labelWidth, d.labelHeight, size),
                   "Label3_4");
        // Check4 stretches across with the scale but keeps its height.
        const auto& c4 = Place(d, "Check4");
        const QRect want = Expected(d, c4.left, c4.top, c4.width, c4.height, size);
        EXPECT_NEAR(f->Check4->x(), want.x(), 1);
        EXPECT_NEAR(f->Check4->width(), want.width(), 1);
        EXPECT_EQ(f->Check4->height(), checkHeight);
        // Combo1 keeps its size while its top-left corner moves with the scale.
        const auto& p1 = Place(d, "Combo1");
        EXPECT_NEAR(f->Combo1->x(), Expected(d, p1.left, p1.top, 0, 0, size).x(), 1);
        EXPECT_NEAR(f->Combo1->y(), Expected(d, p1.left, p1.top, 0, 0, size).y(), 1);
        EXPECT_EQ(f->Combo1->size(), combo1);
        EXPECT_EQ(f->Combo3->size(), combo3);
        EXPECT_EQ(f->Label2->font(), stem);
        // "秒" stays after the delay box that keeps its size.
        const QString caption = f->Check2->text();
        EXPECT_TRUE(caption.startsWith(QStringLiteral("自动翻页 ")) && caption.endsWith(QStringLiteral(" 秒")));
        EXPECT_GE(f->Check2->x() + CheckBoxNeed(f->Check2, caption.left(caption.size() - 1)),
                  f->Combo1->x() + f->Combo1->width());
    }
}

TEST_P(Layout, TextSizeFromTheListAndBoldApplyToStemOptionsAndExplanation) {
    auto* f = StartScreen();
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it to act as picking 20 from the list.
    const int at = f->Combo3->findText("20");
    ASSERT_GE(at, 0);
    f->Combo3->setCurrentIndex(at);
    emit f->Combo3->activated(at);
    for (QLabel* l : {static_cast<QLabel*>(f->Label2), static_cast<QLabel*>(f->Label4),
                      static_cast<QLabel*>(f->Label3[0]), static_cast<QLabel*>(f->Label3[4])})
        EXPECT_EQ(l->font().pointSizeF(), 20) << l->objectName().toStdString();
    // Only the stem, the explanation and the option rows take the chosen size; Label6 stays at 12.
    EXPECT_EQ(f->Label6->font().pointSizeF(), 12) << "other labels keep their size";
    // Check6 toggles bold on the same labels without changing their size; text set with
    // setEditText is not applied.
    testing_support::ClickNamed(f, "Check6");
    EXPECT_TRUE(f->Label2->font().bold());
    EXPECT_TRUE(f->Label3[2]->font().bold());
    EXPECT_EQ(f->Label4->font().pointSizeF(), 20);
    f->Combo3->setEditText("30");   // typed, not chosen from the list
    EXPECT_EQ(f->Label2->font().pointSizeF(), 20);
    testing_support::ClickNamed(f, "Check6");
    EXPECT_FALSE(f->Label4->font().bold());
}

TEST_P(Layout, CaptionsFitTheirPlacesAtTheDesignSize) {
    auto* f = StartScreen();
    for (QCheckBox* c : {f->Check4, f->Check5, f->Check6})
        EXPECT_LE(CheckBoxNeed(c, c->text()), c->width()) << c->objectName().toStdString();
    // The runs of spaces leave room for the delay box between the words.
    EXPECT_EQ(f->Check2->text().toStdString(), "自动翻页       秒");
    EXPECT_EQ(f->Check3->text().toStdString(), "多选判断       秒");
    // The delay box sits in the gap of its check box's caption.
    for (auto [check, combo] : {std::pair{f->Check2, f->Combo1}, std::pair{f->Check3, f->Combo2}}) {
        const QString caption = check->text();
        const int gap = caption.indexOf(' ');
        // The text before the first space must end left of the box, and the text before the last
        // character must end right of it.
        EXPECT_LE(check->x() + CheckBoxNeed(check, caption.left(gap)), combo->x())
            << check->objectName().toStdString();
        EXPECT_GE(check->x() + CheckBoxNeed(check, caption.left(caption.size() - 1)),
                  combo->x() + combo->width())
            << "秒 after the box";
        EXPECT_LE(CheckBoxNeed(check, caption), check->width());
    }
    for (QPushButton* b : {f->Command1, f->Command2, f->Command3, f->Command4})
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 8, b->width());
    for (QLabel* l : {static_cast<QLabel*>(f->Label9), static_cast<QLabel*>(f->Label13)}) {
        const QFontMetrics m(l->font());
        EXPECT_LE(m.horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
        // One pixel of slack is allowed on the label height.
        EXPECT_LE(m.ascent() + m.descent(), l->height() + 1) << l->objectName().toStdString();
    }
    const QFontMetrics rate(f->Label10->font());
    // The widest values expected: a 100% rate and a ten-hour elapsed time.
    EXPECT_LE(rate.horizontalAdvance(QStringLiteral("首正率：100%")), f->Label10->width());
    const QFontMetrics time(f->Label5->font());
    EXPECT_LE(time.horizontalAdvance(QStringLiteral("已用时间 10:00:00")), f->Label5->width());
    for (QLabel* m : {f->Label11, f->Label12}) {
        // tightBoundingRect measures the drawn glyphs, not the font's line box, so only the mark
        // itself has to fit.
        const QRect glyph = QFontMetrics(m->font()).tightBoundingRect(m->text());
        EXPECT_LE(glyph.height(), m->height()) << m->objectName().toStdString();
        EXPECT_LE(glyph.width(), m->width()) << m->objectName().toStdString();
    }
    // Two lines of option text fit a row.
    EXPECT_LE(2 * QFontMetrics(f->Label3[0]->font()).lineSpacing(), f->Label3[0]->height() + 2);
}

TEST_P(Layout, LongHistoryLineFitsItsLabel) {
    auto q = Single(1);
    // Id 10240 with counters 125 and 100, shown as 124 and 99, makes the longest history line
    // tested.
    q.id = 10240;
    q.selnum = 125;
    q.rightnum = 100;
    std::vector<store::QuestionRow> rows{q};
    if (GetParam().caseScreen) rows.push_back(testing_support::Q(2, 5, 1, "13"));
    auto* f = Start(rows);
    EXPECT_EQ(Text(f->Label6), "单项选择 (试题号10240，已做124次，做对99次)");
    EXPECT_LE(QFontMetrics(f->Label6->font()).horizontalAdvance(f->Label6->text()), f->Label6->width());
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Values(ScreenKind{"Formlxty", false}, ScreenKind{"Formlxdt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PracticeFixture, CaseTitleFitsUnderThePane) {
    // A run holding only a case question opens Formlxdt; its Label14 caption must fit both by
    // width and by font height.
    auto* f = dynamic_cast<Formlxdt*>(Start({testing_support::Q(1, 5, 1, "13")}));
    ASSERT_NE(f, nullptr);
    const QFontMetrics m(f->Label14->font());
    EXPECT_LE(m.horizontalAdvance(f->Label14->text()), f->Label14->width());
    EXPECT_LE(m.height(), f->Label14->height());
}

}  // namespace
