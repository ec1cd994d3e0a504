// The Qt ports: message boxes with their buttons, the calculator, the
// computer's name and the clock.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSysInfo>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

#include "ui/QtPorts.h"

namespace {

// Presses the button with the given text on the message box once it is up,
// recording its title and text.
struct Presser {
    QString title, text, buttons;
    // The zero timer runs the lambda only once an event loop spins, that is inside the modal loop
    // of the box Show opens; press must therefore be called before Show, and the Presser must
    // outlive it since the lambda keeps this.
    void press(const QString& button) {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no modal message box up, nothing is recorded, leaving title and text empty so
            // the test's checks fail.
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons()) {
                buttons += b->text() + QLatin1Char('|');
                // Matched on the exact button text, mnemonic markers such as (&Y) included.
                if (b->text() == button) b->click();
            }
        });
    }
};

struct BoxCase {
    store::MsgButtons buttons;
    const char* press;
    store::MsgResult result;
};

class Prompter : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Prompter, ReturnsTheButtonPressed) {
    const auto& c = GetParam();
    Presser p;
    p.press(QString::fromUtf8(c.press));
    ui::QtPrompter prompter;
    // Show blocks until the queued press closes the box, then returns the result of the button
    // pressed.
    EXPECT_EQ(prompter.Show("确实要删除吗？", "初级会计职称习题练习", store::MsgIcon::Question, c.buttons), c.result);
    EXPECT_EQ(p.title, QStringLiteral("初级会计职称习题练习"));
    EXPECT_EQ(p.text, QStringLiteral("确实要删除吗？"));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Prompter,
    ::testing::Values(BoxCase{store::MsgButtons::Ok, "确定", store::MsgResult::Ok},
                      BoxCase{store::MsgButtons::OkCancel, "确定", store::MsgResult::Ok},
                      BoxCase{store::MsgButtons::OkCancel, "取消", store::MsgResult::Cancel},
                      BoxCase{store::MsgButtons::YesNo, "是(&Y)", store::MsgResult::Yes},
                      BoxCase{store::MsgButtons::YesNo, "否(&N)", store::MsgResult::No}));

class Calculator : public ::testing::Test {
protected:
    // qgetenv gives a null array when the variable is unset, which TearDown uses to tell unset
    // from empty and restore either.
    void SetUp() override { saved = qgetenv("KJLX_CALCULATOR"); }
    void TearDown() override {
        if (saved.isNull())
            qunsetenv("KJLX_CALCULATOR");
        else
            qputenv("KJLX_CALCULATOR", saved);
    }
    QByteArray saved;
};

TEST_F(Calculator, TheVariableNamesTheProgram) {
    ui::QtPlatform platform;
    qputenv("KJLX_CALCULATOR", "true");   // found on PATH, ends at once
    EXPECT_TRUE(platform.StartCalculator());
    // A path to no program makes StartCalculator report failure.
    qputenv("KJLX_CALCULATOR", "/nonexistent/kjlx-calculator");
    EXPECT_FALSE(platform.StartCalculator());
}

TEST(Platform, NameAndClockComeFromTheSystem) {
    ui::QtPlatform platform;
    const auto name = platform.ComputerName();
    // Either case is accepted: an empty host name must come back as no value.
    if (QSysInfo::machineHostName().isEmpty())
        EXPECT_FALSE(name.has_value());
    else
        EXPECT_EQ(name.value_or(""), QSysInfo::machineHostName().toStdString());
    std::tm now = platform.LocalNow();
    // mktime reads the returned local time back into a time_t, which must lie within five seconds
    // of the system clock.
    const std::time_t t = std::mktime(&now);
    EXPECT_LE(std::abs(std::difftime(t, std::time(nullptr))), 5.0);
}

TEST(Platform, AMissingWaveFileIsSilent) {
    ui::QtPlatform platform;
    platform.PlayWave("/nonexistent/mc2.wav");
    platform.PlayWave("/nonexistent/mc1.wav");
    // The test only checks that missing files neither throw nor end the program.
    SUCCEED();
}

}  // namespace
