/*
 * Implements the store's Prompter and Platform ports with Qt. QtPrompter::Show turns a message
 * request into a modal QMessageBox with localized buttons and maps the pressed button back to a
 * store result. QtPlatform keeps one lazily created QSoundEffect in its Impl, plays sounds through
 * it, and stops trying for good once no output device is found. The rest forward to desktop
 * services: opening URLs or paths, starting an external calculator, beeping, and reading the host
 * name and local time.
 */
#include "ui/QtPorts.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <ctime>

namespace ui {

store::MsgResult QtPrompter::Show(const std::string& text, const std::string& title,
                                  store::MsgIcon icon, store::MsgButtons buttons) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case store::MsgIcon::None: qicon = QMessageBox::NoIcon; break;
    case store::MsgIcon::Information: qicon = QMessageBox::Information; break;
    case store::MsgIcon::Question: qicon = QMessageBox::Question; break;
    case store::MsgIcon::Warning: qicon = QMessageBox::Warning; break;
    case store::MsgIcon::Critical: qicon = QMessageBox::Critical; break;
    }
    // The box is parented to the active window, if there is one, so it centres over the current
    // screen.
    QMessageBox box(qicon, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (buttons) {
    case store::MsgButtons::Ok:
        ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        // With only OK, Escape also answers OK.
        box.setEscapeButton(ok);
        break;
    case store::MsgButtons::OkCancel:
        ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        break;
    case store::MsgButtons::YesNo:
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    }
    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    // Each pointer is checked for null because buttons that were not added stay null.
    if (pressed && pressed == ok) return store::MsgResult::Ok;
    if (pressed && pressed == yes) return store::MsgResult::Yes;
    if (pressed && pressed == no) return store::MsgResult::No;
    if (pressed && pressed == cancel) return store::MsgResult::Cancel;
    // Closed some other way: the escape choice.
    switch (buttons) {
    case store::MsgButtons::Ok: return store::MsgResult::Ok;
    case store::MsgButtons::OkCancel: return store::MsgResult::Cancel;
    case store::MsgButtons::YesNo: return store::MsgResult::No;
    }
    return store::MsgResult::Ok;
}

struct QtPlatform::Impl {
    // Created on the first PlayWave and owned by Impl; the destructor deletes it.
    QSoundEffect* sound = nullptr;
    // Once set, this stays true for the object's lifetime, and every later PlayWave returns at
    // once.
    bool noAudio = false;
};

QtPlatform::QtPlatform() : d_(new Impl) {}

QtPlatform::~QtPlatform() {
    delete d_->sound;
    delete d_;
}

void QtPlatform::PlayWave(const std::string& path) {
    if (d_->noAudio) return;
    if (!d_->sound) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            d_->noAudio = true;   // no audio device: every sound stays silent
            return;
        }
        d_->sound = new QSoundEffect(device);
    }
    // Stopping first makes each call restart the sound from the beginning, even when the same file
    // is still playing.
    d_->sound->stop();
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // The source is reset only when the file changes, so repeating the same sound reuses what is
    // already loaded.
    if (d_->sound->source() != url) d_->sound->setSource(url);
    d_->sound->play();
}

bool QtPlatform::OpenUrl(const std::string& url) {
    const QString text = QString::fromStdString(url);
    QUrl u(text);
    // A text without a scheme, or with a one-letter scheme that is an absolute path (a drive
    // letter such as C: parses as scheme "c"), is treated as a local file.
    if (u.scheme().isEmpty() || (u.scheme().size() == 1 && QFileInfo(text).isAbsolute()))
        u = QUrl::fromLocalFile(text);   // a plain path (also C:\... style)
    if (!u.isValid()) return false;
    return QDesktopServices::openUrl(u);
}

bool QtPlatform::StartCalculator() {
    // The environment variable, if set and not blank after trimming, overrides the built-in list.
    QString program = qEnvironmentVariable("KJLX_CALCULATOR").trimmed();
    QStringList args;
    if (!program.isEmpty()) {
        // The variable may carry arguments: "kcalc --something".
        QStringList parts = QProcess::splitCommand(program);
        if (parts.isEmpty()) return false;
        program = parts.takeFirst();
        args = parts;
        // A bare program name is looked up on PATH. If it is not found, program becomes empty and
        // the call returns false.
        if (!QFileInfo(program).isAbsolute()) program = QStandardPaths::findExecutable(program);
    } else {
        // The first of these names found on PATH is used.
        for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
            program = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!program.isEmpty()) break;
        }
    }
    if (program.isEmpty()) return false;
    // Started detached, so the calculator is not tied to this process.
    return QProcess::startDetached(program, args);
}

void QtPlatform::Beep() { QApplication::beep(); }

std::optional<std::string> QtPlatform::ComputerName() {
    const QString name = QSysInfo::machineHostName();
    // An empty host name is reported as no value.
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

std::tm QtPlatform::LocalNow() {
    const std::time_t t = std::time(nullptr);
    // Zero-initialised so that every field has a defined value; localtime_r fills it from the
    // current time.
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace ui
