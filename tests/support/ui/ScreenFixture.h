#pragma once
// Screen tests: a QApplication on the offscreen platform (made once by the
// test main), the data fixture, and helpers to find controls by objectName
// and to let screens closed with deleteLater go away.
#include <QApplication>
#include <QWidget>
#include <string>

#include "tests/support/core/Fixture.h"

namespace testing_support {

class ScreenFixture : public DataFixture {
protected:
    void SetUp() override;
    void TearDown() override;   // closes every screen silently, flushes deletes
};

// Runs posted events, deferred deletes included.
void Flush();

// The visible top-level screen of class T, or nullptr.
template <class T>
T* Find(QWidget* in, const char* objectName) {
    return in ? in->findChild<T*>(QString::fromUtf8(objectName)) : nullptr;
}

// Text of a QLabel/QAbstractButton/QComboBox/QLineEdit found by name ("" when absent).
std::string TextOf(QWidget* in, const char* objectName);
// Clicks a control found by name with the left mouse button (fails the test when absent).
void ClickNamed(QWidget* in, const char* objectName);

}  // namespace testing_support
