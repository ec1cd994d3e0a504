#include "ui/ScreenHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace ui {

ScreenHost& ScreenHost::instance() {
    static ScreenHost host;
    return host;
}

void ScreenHost::adopt(std::type_index t, QWidget* w) {
    building_.erase(w);
    auto* s = qobject_cast<Screen*>(w);
    if (s && !s->isLoaded()) {
        // The load gave up (and has already handed over): the half-built
        // screen is never shown and goes away with the next event round.
        s->closing_ = true;
        w->hide();
        w->deleteLater();
        return;
    }
    screens_[t] = w;
}

void ScreenHost::closeScreen(QWidget* w) {
    if (!w) return;
    if (auto* s = qobject_cast<Screen*>(w)) {
        if (s->closing_) return;
        s->closing_ = true;          // an unload handler may close other screens, or this one
        if (!s->unload()) {
            s->closing_ = false;
            return;
        }
    }
    forget(w);
    w->hide();
    w->deleteLater();
}

void ScreenHost::forget(QWidget* w) {
    for (auto it = screens_.begin(); it != screens_.end();) {
        if (!it->second || it->second.data() == w)
            it = screens_.erase(it);
        else
            ++it;
    }
    if (quitWhenEmpty_ && loadedCount() == 0) {
        // Screens hand over by closing themselves and showing the next one,
        // in either order: look again once the current handler has finished.
        QTimer::singleShot(0, [this] { quitIfEmpty(); });
    }
}

void ScreenHost::quitIfEmpty() {
    if (!quitWhenEmpty_ || loadedCount() > 0 || !building_.empty()) return;
    if (QApplication::activeModalWidget()) {
        // A message box of a handover is still open: ask again later.
        QTimer::singleShot(100, [this] { quitIfEmpty(); });
        return;
    }
    QCoreApplication::quit();
}

void ScreenHost::closeAllSilently() {
    auto screens = std::move(screens_);
    screens_.clear();
    for (auto& [type, w] : screens) {
        if (!w) continue;
        if (auto* s = qobject_cast<Screen*>(w.data())) s->closing_ = true;
        w->hide();
        w->deleteLater();
    }
}

void ScreenHost::quitProgram() {
    closeAllSilently();
    if (quitWhenEmpty_) QCoreApplication::quit();
}

bool ScreenHost::knows(const QWidget* s) const {
    for (auto& [type, w] : screens_)
        if (w.data() == s) return true;
    return false;
}

int ScreenHost::loadedCount() const {
    int n = 0;
    for (auto& [type, w] : screens_)
        if (w) ++n;
    return n;
}

Screen::Screen(QWidget* parent) : QWidget(parent) { ScreenHost::instance().building_.insert(this); }

Screen::~Screen() { ScreenHost::instance().building_.erase(this); }

void Screen::abandonLoad() { loaded_ = false; }

void Screen::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->accept();
        return;
    }
    closing_ = true;
    if (!unload()) {
        closing_ = false;
        e->ignore();
        return;
    }
    e->accept();
    auto& host = ScreenHost::instance();
    // Only the host's own screens are destroyed; one made elsewhere (on a
    // test's stack, say) is merely closed.
    const bool owned = host.knows(this);
    host.forget(this);
    if (owned) deleteLater();
}

}  // namespace ui
