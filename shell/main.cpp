// The program: the splash screen first, then screen after screen through the
// screen host, until "退出" or the last screen closes.
#include <QApplication>
#include <QIcon>

#include "shell/ScreenFlow.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/Pictures.h"
#include "ui/QtPorts.h"
#include "ui/ScreenHost.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kjlx"));
    QApplication::setApplicationDisplayName(QStringLiteral("初级会计职称习题练习"));
    QApplication::setWindowIcon(QIcon(ui::pictures::Emblem(QSize(64, 64))));
    ui::InstallFontSubstitutions();

    store::state().ProgramDir = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());

    ui::QtPrompter prompter;
    ui::QtPlatform platform;
    store::SetPrompter(&prompter);
    store::SetPlatform(&platform);

    // Screens hand over by closing themselves and showing the next one; the
    // program ends when none is left (or at "退出").
    QApplication::setQuitOnLastWindowClosed(false);
    auto& host = ui::ScreenHost::instance();
    host.setQuitWhenEmpty(true);
    shell::RegisterScreens();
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
