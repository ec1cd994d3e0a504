// The case-material practice screen and the question pictures.
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <fstream>
#include <iterator>

#include "ui/ShwPic.h"
#include "tests/practice/PracticeSupport.h"
#include "ui/PicturePane.h"

using namespace practice_test;
using testing_support::ClickNamed;

namespace {

namespace fs = std::filesystem;

// A PNG picture padded to an exact size (a decoder stops at its end chunk).
store::Bytes Png(std::size_t size) {
    // Renders a 24 by 16 solid image to PNG in memory and pads it with zero bytes up to size, so
    // Png(1023) and Png(1024) are the same image one byte apart. The EXPECT_LE fails the test when
    // the encoding alone is longer than size, since resize would then cut it short.
    QImage img(24, 16, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    store::Bytes bytes(data.begin(), data.end());
    EXPECT_LE(bytes.size(), size);
    bytes.resize(size, 0);
    return bytes;
}

store::Bytes Html(const std::string& page) { return store::Bytes(page.begin(), page.end()); }

// Reads the whole file as raw bytes; a file that cannot be opened yields no bytes.
store::Bytes FileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return store::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a row with Q's arguments 5 and 1, which the tests here start on the case screen, then
// sets its picture: std::nullopt means no picture at all, while an empty Bytes is a picture with
// no content.
store::QuestionRow CaseRow(int id, std::optional<store::Bytes> pic, std::string key = "13") {
    auto q = testing_support::Q(id, 5, 1, std::move(key));
    q.pic = std::move(pic);
    return q;
}

class CaseScreen : public PracticeFixture {
protected:
    // The dynamic_cast gives null when the run opened another screen; EXPECT_NE only records the
    // failure, so a caller that uses the pointer must assert it first.
    Formlxdt* StartCase(std::vector<store::QuestionRow> rows) {
        auto* f = dynamic_cast<Formlxdt*>(Start(std::move(rows)));
        EXPECT_NE(f, nullptr) << "a run with case questions plays on the case screen";
        return f;
    }
};

// ---- the picture of one question ---------------------------------------------

struct PictureCase {
    const char* name;
    std::optional<store::Bytes> pic;
    bool paneShown;
    ui::PicturePane::Kind kind;
};

class Pictures : public CaseScreen, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Pictures, PaneShowsTheStoredBytesOrTheTitle) {
    const auto& c = GetParam();
    auto* f = StartCase({CaseRow(1, c.pic)});
    ASSERT_NE(f, nullptr);
    // The pane and the title label are shown exclusively of each other, and the title text is set
    // whether or not it is visible.
    EXPECT_EQ(f->WebBrowser1->isVisible(), c.paneShown);
    EXPECT_EQ(f->Label14->isVisible(), !c.paneShown);
    EXPECT_EQ(Text(f->Label14), store::state().ProgramTitle);
    const fs::path file = dir.path() / "msado24.tlb";
    // With a picture, the file in the fixture's temporary folder must hold exactly the stored
    // bytes, zero padding included; without one, nothing may be written.
    if (c.pic) {
        EXPECT_EQ(f->WebBrowser1->kind(), c.kind);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(FileBytes(file), *c.pic) << "a byte-exact copy";
    } else {
        EXPECT_FALSE(fs::exists(file));
    }
}

// The Empty case shows the pane as Html rather than hiding it, unlike None; Png1023 and Png1024
// sit either side of a 1024-byte boundary.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Pictures,
    ::testing::Values(
        PictureCase{"None", std::nullopt, false, ui::PicturePane::Kind::None},
        PictureCase{"Empty", store::Bytes{}, true, ui::PicturePane::Kind::Html},
        PictureCase{"Png1023", Png(1023), true, ui::PicturePane::Kind::Image},
        PictureCase{"Png1024", Png(1024), true, ui::PicturePane::Kind::Image},
        PictureCase{"Html", Html("<html><body><p>案例材料：甲公司2015年发生下列业务……</p></body></html>"),
                    true, ui::PicturePane::Kind::Html}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseScreen, EachDisplayShowsOrHidesThePaneAndRewritesTheFile) {
    // Rows 1 and 3 carry 900- and 2100-byte pictures and row 2 none; Command2_Click moves forward
    // and Command1_Click back.
    auto* f = StartCase({CaseRow(1, Png(900)), CaseRow(2, std::nullopt), CaseRow(3, Png(2100))});
    const fs::path file = dir.path() / "msado24.tlb";
    EXPECT_TRUE(f->WebBrowser1->isVisible());
    f->Command2_Click();   // no picture: the pane hides, the file stays
    EXPECT_FALSE(f->WebBrowser1->isVisible());
    EXPECT_TRUE(f->Label14->isVisible());
    EXPECT_EQ(FileBytes(file).size(), 900u);
    f->Command2_Click();
    EXPECT_TRUE(f->WebBrowser1->isVisible());
    EXPECT_FALSE(f->Label14->isVisible());
    EXPECT_EQ(FileBytes(file), Png(2100));
    // Deleting the file and returning to question 1 shows the file is written on every display,
    // not once per picture.
    fs::remove(file);
    f->Command1_Click();
    f->Command1_Click();   // back to the first: written and shown again
    EXPECT_TRUE(f->WebBrowser1->isVisible());
    EXPECT_EQ(FileBytes(file), Png(900));
}

TEST_F(CaseScreen, PaneShowsThePictureWhenTheFileCannotBeWritten) {
    const fs::path file = dir.path() / "msado24.tlb";
    fs::create_directories(file / "locked");   // a folder where the file belongs
    auto* f = StartCase({CaseRow(1, Png(1500))});
    // The pane does not depend on the file: the picture is still shown as an image and no prompt
    // reports the failed write.
    EXPECT_TRUE(f->WebBrowser1->isVisible());
    EXPECT_EQ(f->WebBrowser1->kind(), ui::PicturePane::Kind::Image);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CaseScreen, PaneIsHiddenUntilTheFirstQuestionWithAPicture) {
    // The screen is shown through ScreenHost without Start, so no question has been displayed yet
    // and the pane stays hidden.
    auto bank = testing_support::MakeBank("tk1", {CaseRow(1, Png(600))});
    Build({bank});
    auto& s = store::state();
    s.RunTitle = "x";
    auto* f = ui::ScreenHost::instance().show<Formlxdt>();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->WebBrowser1->isVisible());
    EXPECT_TRUE(f->Label14->isVisible());
}

// ---- case questions ---------------------------------------------------------------

TEST_F(CaseScreen, CaseQuestionIsAnsweredByTicking) {
    auto* f = StartCase({CaseRow(1, std::nullopt, "24")});
    // Label6 shows the stored counters minus one (selnum 125 and rightnum 100 show as 124 and 99
    // in LayoutTest), so 0 here stands for stored values of 1.
    EXPECT_EQ(Text(f->Label6), "不定选择 (试题号1，已做0次，做对0次)");
    EXPECT_TRUE(f->Command3->isVisible());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(f->Check1[i]->isVisible());
    // Key "24" means rows 1 and 3 counted from 0; clicking those labels ticks the matching check
    // boxes, and confirming raises rightnum from 1 to 2.
    ClickNamed(f, "Label3_1");
    ClickNamed(f, "Label3_3");
    EXPECT_TRUE(f->Check1[1]->isChecked());
    EXPECT_TRUE(f->Check1[3]->isChecked());
    ClickNamed(f, "Command3");
    EXPECT_TRUE(f->Label11->isVisible());
    EXPECT_EQ(Col(1, "rightnum").toInt(), 2);
    EXPECT_EQ(Col(1, "havesel").toInt(), 0);
}

TEST_F(CaseScreen, ChoosingAnotherOptionLeavesOnlyThatRowColoured) {
    auto q = Single(1, "1");
    q.e = "选项戊";
    auto* f = StartCase({q, CaseRow(2, std::nullopt)});
    auto& s = store::state();
    ASSERT_TRUE(f->Label3[4]->isVisible());
    // With key "1", row 4 first takes DCcolor; choosing row 0 then gives it DDcolor and must
    // return row 4 and the rest to TBcolor.
    ClickNamed(f, "Label3_4");
    EXPECT_EQ(Back(f->Label3[4]), Colour(s.DCcolor));
    ClickNamed(f, "Label3_0");
    EXPECT_EQ(Back(f->Label3[0]), Colour(s.DDcolor));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Back(f->Label3[i]), Colour(s.TBcolor)) << "row " << i;
}

TEST_F(CaseScreen, CaptionsAndLinksOfTheCaseScreen) {
    auto* f = StartCase({CaseRow(1, std::nullopt)});
    auto& s = store::state();
    EXPECT_EQ(f->Check5->text().toStdString(), "提示音");
    EXPECT_EQ(f->Label9->text().toStdString(), "自写解析");
    EXPECT_EQ(f->Label13->text().toStdString(), "自定颜色");
    EXPECT_EQ(f->Combo3->itemText(f->Combo3->count() - 1).toStdString(), "24");
    EXPECT_EQ(f->windowTitle().toStdString(),
              "测试tk1全部试题——共1题  " + s.ProgramTitle + "  机号：TESTPC");
    // CaseMode is cleared before each click so that Label9 and Label13 are each shown to set it
    // alone.
    s.CaseMode = false;
    ClickNamed(f, "Label9");
    EXPECT_TRUE(s.CaseMode);
    s.CaseMode = false;
    ClickNamed(f, "Label13");
    EXPECT_TRUE(s.CaseMode);
}

TEST_F(CaseScreen, CopyInThePaneIsRefused) {
    auto* f = StartCase({CaseRow(1, Html("<html><body><p>材料</p></body></html>"))});
    auto* html = f->WebBrowser1->findChild<QWidget*>("PicturePaneHtml");
    ASSERT_NE(html, nullptr);
    // Ctrl+C in the HTML view is refused with a prompt, and a plain key typed there stays in the
    // pane instead of answering.
    QTest::keyClick(html, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"禁止复制"});
    QTest::keyClick(html, Qt::Key_A);   // the pane's keys are its own: no answer
    EXPECT_TRUE(store::state().AnswerSheet[1].empty());
}

// ---- writing the picture file ---------------------------------------------------------

class PictureFile : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PictureFile, CopyIsByteExactWhateverTheSize) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "msado24.tlb";
    {
        // 5000 bytes is longer than any size in the list, so a write that does not truncate would
        // leave old bytes after the new ones.
        std::ofstream old(file, std::ios::binary);
        old << std::string(5000, 'x');   // a longer earlier picture
    }
    store::Bytes bytes(GetParam());
    // The cast keeps the low byte of i*7 + i/1024, so the pattern shifts per 1024-byte block: byte
    // 0 is 0, byte 1024 is 7169 mod 256 = 1.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 1024);
    ASSERT_TRUE(ShwPic::WritePictureFile(bytes, file));
    EXPECT_EQ(FileBytes(file), bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureFile, ::testing::Values(0u, 1u, 1023u, 1024u, 1025u, 2048u, 4097u));

TEST(PictureFileWrite, FolderInTheWayIsAFailureNotACrash) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "msado24.tlb";
    fs::create_directories(file / "inside");
    EXPECT_FALSE(ShwPic::WritePictureFile(store::Bytes{1, 2, 3}, file));
}

}  // namespace
