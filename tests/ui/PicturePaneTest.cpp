// The picture pane tells pictures and pages by their bytes, plays GIF
// animations, shows HTML without loading anything, and refuses copy and cut.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "store/Ports.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"
#include "tests/support/core/Fakes.h"
#include "tests/support/core/Fixture.h"
#include "ui/PicturePane.h"

namespace {

using Kind = ui::PicturePane::Kind;

// Encodes a solid dark-green picture of the given size (4 x 3 by default) into the named format in
// memory, so each test gets real file bytes without touching disk; the result of save is not
// checked.
QByteArray Encoded(const char* format, QSize size = QSize(4, 3)) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

// A 1 x 1 GIF of two frames (red, then blue), looping.
QByteArray TwoFrameGif() {
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
        0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
        0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00,
        0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00,
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00,
        0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00,
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00,
        0x3B};
    // sizeof bytes covers the whole array, since the initializer holds no string literal and so
    // adds no terminating zero.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// One Sniff expectation; name becomes the test's suffix through the lambda at the end of the
// instantiation.
struct SniffCase {
    const char* name;
    QByteArray bytes;
    Kind kind;
};

class Sniffing : public ::testing::TestWithParam<SniffCase> {};

// Sniff is called statically on the bytes alone, with no pane made, so the kind comes from the
// leading bytes and not from decoding.
TEST_P(Sniffing, LooksAtTheBytesOnly) { EXPECT_EQ(ui::PicturePane::Sniff(GetParam().bytes), GetParam().kind); }

INSTANTIATE_TEST_SUITE_P(
    Prefixes, Sniffing,
    ::testing::Values(
        SniffCase{"png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Kind::Image},
        SniffCase{"jpeg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), Kind::Image},
        SniffCase{"gif89", QByteArray("GIF89a\x01\0\x01\0", 10), Kind::Animation},
        SniffCase{"gif87", QByteArray("GIF87a\x01\0\x01\0", 10), Kind::Animation},
        SniffCase{"bmp", QByteArray("BM") + QByteArray(40, '\0'), Kind::Image},
        SniffCase{"html", QByteArray("<html><body>资产</body></html>"), Kind::Html},
        SniffCase{"bom_space_doctype", QByteArray("\xEF\xBB\xBF \r\n\t<!DOCTYPE html><title>x</title>"), Kind::Html},
        SniffCase{"upper_table", QByteArray("<TABLE border=1><TR><TD>1</TD></TR></TABLE>"), Kind::Html},
        SniffCase{"paragraph", QByteArray("<p>借：银行存款</p>"), Kind::Html},
        SniffCase{"div_with_attr", QByteArray("  <div class=\"case\">案例</div>"), Kind::Html},
        SniffCase{"utf16", QByteArray("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14), Kind::Html},
        SniffCase{"text_before_tag", QByteArray("hello <html>"), Kind::None},
        SniffCase{"xml_svg_path", QByteArray("<svg><path d=\"M0 0\"/></svg>"), Kind::None},
        SniffCase{"zip", QByteArray("PK\x03\x04\x14\0", 6), Kind::None},
        SniffCase{"pdf", QByteArray("%PDF-1.4"), Kind::None},
        SniffCase{"plain_text", QByteArray("只是文字"), Kind::None},
        SniffCase{"empty_page", QByteArray(), Kind::Html}),
    [](const auto& info) { return std::string(info.param.name); });

class Pane : public ::testing::Test {
protected:
    // The program title set here is the title the refused-copy messages carry, and the scripted
    // prompter records those messages instead of showing them.
    void SetUp() override {
        store::ResetState();
        store::state().ProgramTitle = "初级会计职称习题练习";
        store::SetPrompter(&prompter);
        pane.resize(400, 200);
    }
    void TearDown() override {
        // The prompter is unhooked before the members go; pane, declared after prompter, is
        // destroyed first.
        store::SetPrompter(nullptr);
        store::ResetState();
    }
    QTextBrowser* browser() { return pane.findChild<QTextBrowser*>(); }
    // The picture label is found by its object name, while the browser is looked up as the pane's
    // QTextBrowser child.
    QLabel* image() { return pane.findChild<QLabel*>(QStringLiteral("PicturePaneImage")); }

    testing_support::ScriptedPrompter prompter;
    ui::PicturePane pane;
};

TEST_F(Pane, ShowsStillImages) {
    for (const char* format : {"PNG", "JPG", "BMP"}) {
        // One pane takes all three formats in turn; the label's pixmap keeps the picture's own 5 x
        // 7 size inside the 400 x 200 pane.
        EXPECT_EQ(pane.setContent(Encoded(format, QSize(5, 7))), Kind::Image) << format;
        EXPECT_FALSE(pane.isHidden());
        ASSERT_FALSE(image()->pixmap().isNull()) << format;
        EXPECT_EQ(image()->pixmap().size(), QSize(5, 7)) << format;
    }
}

TEST_F(Pane, PlaysAnimatedGifs) {
    EXPECT_EQ(pane.setContent(TwoFrameGif()), Kind::Animation);
    EXPECT_FALSE(pane.isHidden());
    QMovie* movie = image()->movie();
    ASSERT_NE(movie, nullptr);
    // Both frames are read and the movie is already running when setContent returns.
    EXPECT_EQ(movie->frameCount(), 2);
    EXPECT_EQ(movie->state(), QMovie::Running);
}

TEST_F(Pane, DamagedOrUnknownBytesHideThePane) {
    pane.setContent(Encoded("PNG"));
    EXPECT_FALSE(pane.isHidden());
    // These bytes sniff as a PNG but cannot be decoded, so the returned kind reflects decoding,
    // not just the sniff; a good picture is shown first each time so the pane is seen going from
    // shown to hidden.
    EXPECT_EQ(pane.setContent(QByteArray("\x89PNG\r\n\x1a\n garbage", 17)), Kind::None);
    EXPECT_TRUE(pane.isHidden());
    pane.setContent(Encoded("PNG"));
    EXPECT_EQ(pane.setContent(QByteArray("%PDF-1.4 ...")), Kind::None);
    EXPECT_TRUE(pane.isHidden());
    EXPECT_EQ(pane.kind(), Kind::None);
}

TEST_F(Pane, EmptyBytesShowAnEmptyPane) {
    // Empty bytes sniff as Html, so the pane is shown with an empty page rather than hidden.
    EXPECT_NE(pane.setContent(QByteArray()), Kind::None);
    EXPECT_FALSE(pane.isHidden());
    EXPECT_TRUE(browser()->toPlainText().isEmpty());
}

TEST_F(Pane, ReadsUtf8AndCodePagePages) {
    pane.setContent(QByteArray("<html><body><p>借：银行存款</p></body></html>"));
    EXPECT_TRUE(browser()->toPlainText().contains(QStringLiteral("借：银行存款")));

    std::string gbk;
    // ToCodePage turns the UTF-8 source into code-page bytes, which are not valid UTF-8, so the
    // pane has to recognise and decode them to find the text again.
    ASSERT_TRUE(codec::ToCodePage("<html><body>贷：主营业务收入</body></html>", gbk));
    EXPECT_EQ(pane.setContent(QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()))), Kind::Html);
    EXPECT_TRUE(browser()->toPlainText().contains(QStringLiteral("贷：主营业务收入")));
}

TEST_F(Pane, PagesLoadNoResourceAndFollowNoLink) {
    testing_support::TempDir dir;
    const QString png = QString::fromStdString((dir.path() / "local.png").string());
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Encoded("PNG", QSize(64, 64)));
    }
    const QUrl local = QUrl::fromLocalFile(png);
    // The page points at the real local PNG three ways (a stylesheet beside it, an img and a link)
    // plus a remote img; had any been loaded, the document would hold it as a resource.
    const QByteArray page = "<html><head><link rel=stylesheet href=\"" + local.toEncoded() +
                            ".css\"></head><body><img src=\"" + local.toEncoded() +
                            "\"><img src=\"http://example.invalid/x.png\"><a href=\"" + local.toEncoded() +
                            "\">链接</a></body></html>";
    EXPECT_EQ(pane.setContent(page), Kind::Html);
    QTextBrowser* b = browser();
    EXPECT_FALSE(b->openLinks());
    EXPECT_FALSE(b->openExternalLinks());
    pane.grab();   // lay out and paint the page
    // Looking the local URL up after painting shows no image was loaded for it, and an empty
    // source shows no link was followed.
    const QVariant v = b->document()->resource(QTextDocument::ImageResource, local);
    EXPECT_NE(v.typeId(), QMetaType::QImage);
    EXPECT_NE(v.typeId(), QMetaType::QPixmap);
    EXPECT_TRUE(v.toByteArray().isEmpty());
    EXPECT_TRUE(b->source().isEmpty());
}

TEST_F(Pane, CopyAndCutAreRefusedWithTheirMessages) {
    pane.setContent(QByteArray("<p>不可复制的材料</p>"));
    // The clipboard is primed so that any copy or cut reaching it would change this text.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTextBrowser* b = browser();
    // Ctrl+A selects everything first so that copy and cut have something to take; it brings no
    // message itself, which the count of three checks.
    QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(b, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+Insert, the other copy shortcut, goes to the viewport and must be refused like Ctrl+C.
    QTest::keyClick(b->viewport(), Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(b, Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(prompter.shown.size(), 3u);
    EXPECT_EQ(prompter.shown[0].text, "禁止复制");
    EXPECT_EQ(prompter.shown[1].text, "禁止复制");
    EXPECT_EQ(prompter.shown[2].text, "禁止剪切");
    EXPECT_EQ(prompter.shown[0].title, "初级会计职称习题练习");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(Pane, HasNoContextMenu) {
    pane.setContent(QByteArray("<p>x</p>"));
    EXPECT_EQ(pane.contextMenuPolicy(), Qt::NoContextMenu);
    // The viewport is checked too, since right-clicks reach it rather than the browser frame.
    EXPECT_EQ(browser()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(browser()->viewport()->contextMenuPolicy(), Qt::NoContextMenu);
}

}  // namespace
