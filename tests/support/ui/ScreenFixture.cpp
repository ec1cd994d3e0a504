/*
 * Adds screen registration to DataFixture's SetUp. On teardown it closes every screen and drains
 * the event queue before the data state is reset. TextOf and ClickNamed look up controls by
 * objectName beneath a given widget.
 */
#include "tests/support/ui/ScreenFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "shell/ScreenFlow.h"
#include "ui/ScreenHost.h"

namespace testing_support {

void Flush() {
    // Three rounds, since destroying a widget can post further events or deferred deletes that a
    // single pass would leave behind.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void ScreenFixture::SetUp() {
    DataFixture::SetUp();
    shell::RegisterScreens();
}

void ScreenFixture::TearDown() {
    ui::ScreenHost::instance().closeAllSilently();
    Flush();
    DataFixture::TearDown();
}

std::string TextOf(QWidget* in, const char* name) {
    if (!in) return {};
    QObject* o = in->findChild<QObject*>(QString::fromUtf8(name));
    // findChild searches descendants only, so the widget itself is checked when it carries the
    // name.
    if (!o && in->objectName() == QString::fromUtf8(name)) o = in;
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentText().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text().toStdString();
    return {};
}

void ClickNamed(QWidget* in, const char* name) {
    QWidget* w = in ? in->findChild<QWidget*>(QString::fromUtf8(name)) : nullptr;
    ASSERT_NE(w, nullptr) << "no control named " << name;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

}  // namespace testing_support
