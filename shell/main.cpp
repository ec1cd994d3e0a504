// The program: the splash screen first, then screen after screen through the
// screen host, until "退出" or the last screen closes.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>

#include "shell/DailyBackup.h"
#include "shell/ScreenFlow.h"
#include "store/Db.h"
#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/DataFolder.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"
#include "ui/QtPorts.h"
#include "ui/ScreenHost.h"
#include "ui/SingleInstance.h"

#ifndef KJLX_APP_ID
#define KJLX_APP_ID "org.example.kjlx"
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kjlx"));
    QApplication::setApplicationDisplayName(QStringLiteral("初级会计职称习题练习"));
    QGuiApplication::setDesktopFileName(QStringLiteral(KJLX_APP_ID));
    QIcon icon;
    for (const int n : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(ui::pictures::AppIcon(QSize(n, n)));
    QApplication::setWindowIcon(icon);
    ui::InstallFontSubstitutions();
    // --check-data: prepare the data folder, print where it is and end.
    const bool checkData = app.arguments().contains(QStringLiteral("--check-data"));

    store::state().ProgramDir = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    // The data lives in data/ beside the program when that is writable (the
    // build folder, a portable copy), else in the learner's own folder.
    const bool portable = ui::datafolder::IsPortable(store::state().ProgramDir);
    if (!portable)
        store::state().DataDir =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    const QString dataDir = QString::fromStdString(MainMdl::DataDir().string());

    ui::QtPrompter prompter;
    ui::QtPlatform platform;
    store::SetPrompter(&prompter);
    store::SetPlatform(&platform);
    auto tell = [&](const QString& text, store::MsgIcon icon) {
        if (checkData)
            std::fprintf(stderr, "kjlx: %s\n", qPrintable(text));
        else
            store::prompter().Show(text.toStdString(), QApplication::applicationDisplayName().toStdString(), icon);
    };

    // One copy of the program per data folder: a second start brings the
    // running one to the front and ends.
    ui::SingleInstance instance(dataDir);
    QObject::connect(&instance, &ui::SingleInstance::raiseRequested, &ui::RaiseWindows);
    switch (instance.claim()) {
    case ui::SingleInstance::Claim::First:
        break;
    case ui::SingleInstance::Claim::Raised:
        std::fprintf(stderr, "kjlx: 程序已在运行（数据文件夹 %s），已切换到它的窗口。\n",
                     qPrintable(QDir::toNativeSeparators(dataDir)));
        return 0;
    case ui::SingleInstance::Claim::Running:
        tell(QStringLiteral("程序已在运行，正在使用数据文件夹 %1。请切换到已打开的窗口。")
                 .arg(QDir::toNativeSeparators(dataDir)),
             store::MsgIcon::Information);
        return checkData ? 1 : 0;
    }
    // An installed program fills the learner's folder on the first start
    // (and adds any file a newer version brings); nothing there is overwritten.
    if (!portable) {
        const QString error = ui::datafolder::Fill(store::state().DataDir,
                                                   ui::datafolder::SourceData(store::state().ProgramDir));
        if (!error.isEmpty()) {
            tell(error, store::MsgIcon::Critical);
            return 1;
        }
    }
    if (checkData) {
        try {
            MainMdl::OpenBankDb();
            MainMdl::OpenScoreDb();
        } catch (const store::StoreError& e) {
            tell(QString::fromStdString(e.what()), store::MsgIcon::Critical);
            store::ResetState();
            return 1;
        }
        store::ResetState();
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(dataDir)));
        return 0;
    }

    // Screens hand over by closing themselves and showing the next one; the
    // program ends when none is left (or at "退出").
    QApplication::setQuitOnLastWindowClosed(false);
    auto& host = ui::ScreenHost::instance();
    host.setQuitWhenEmpty(true);
    shell::RegisterScreens();
    shell::ScheduleDailyBackup();   // once a day, after the splash is up; never stops the program
    ui::flow::Show(ui::ScreenName::Splash);
    const int rc = app.exec();

    host.setQuitWhenEmpty(false);
    host.closeAllSilently();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store::ResetState();
    store::SetPrompter(nullptr);
    store::SetPlatform(nullptr);
    return rc;
}
