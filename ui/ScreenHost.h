#pragma once
// Owns the screens the way forms work: show<T>() creates T when it is not
// loaded (so it starts from its design state, its constructor being its load
// handler) and shows it; find<T>() returns the loaded one or nullptr; hide<T>()
// hides; close<T>() runs its unload handler and destroys it. Screens hand over
// by asking the host, never by holding each other.
#include <QPointer>
#include <QWidget>
#include <map>
#include <set>
#include <typeindex>

namespace ui {

class Screen;

class ScreenHost {
public:
    static ScreenHost& instance();

    template <class T>
    T* show() {
        T* s = find<T>();
        if (!s) {
            s = new T();
            adopt(typeid(T), s);
        }
        if (s->isLoaded()) s->show(), s->raise(), s->activateWindow();
        return s->isLoaded() ? s : nullptr;
    }
    // Creates T without showing it (for tests and for screens that show
    // themselves after their load).
    template <class T>
    T* load() {
        T* s = find<T>();
        if (!s) {
            s = new T();
            adopt(typeid(T), s);
        }
        return s->isLoaded() ? s : nullptr;
    }
    template <class T>
    T* find() const {
        auto it = screens_.find(typeid(T));
        if (it == screens_.end() || !it->second) return nullptr;
        return static_cast<T*>(it->second.data());
    }
    template <class T>
    void hide() {
        if (T* s = find<T>()) s->hide();
    }
    template <class T>
    void close() {
        closeScreen(find<T>());
    }

    // Runs the screen's unload handler, forgets it and deletes it later
    // (a screen may close itself from inside its own event handler).
    void closeScreen(QWidget* s);
    // Forgets a screen that closed by itself (window close box).
    void forget(QWidget* s);
    // Closes every screen without running unload handlers ("退出").
    void closeAllSilently();
    int loadedCount() const;

    // The program (not the tests) ends its event loop when the last screen
    // has gone; quitProgram() is "退出": every screen closed silently, then
    // the program ends.
    void setQuitWhenEmpty(bool on) { quitWhenEmpty_ = on; }
    void quitProgram();

private:
    friend class Screen;
    void adopt(std::type_index t, QWidget* s);
    void quitIfEmpty();
    bool knows(const QWidget* s) const;
    std::map<std::type_index, QPointer<QWidget>> screens_;
    std::set<const QWidget*> building_;   // screens whose load is running
    bool quitWhenEmpty_ = false;
};

// Base of every screen. The constructor of a derived screen builds its
// controls and runs its load steps; a load that cannot go on (for example a
// data file that cannot be opened) tells the learner, hands over to another
// screen and calls abandonLoad(), so show<T>() returns nullptr.
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;
    bool isLoaded() const { return loaded_; }

protected:
    // The unload handler: runs when the window is closed by the learner or by
    // the host. Return false to keep the window open.
    virtual bool unload() { return true; }
    void abandonLoad();
    void closeEvent(QCloseEvent* e) override;

private:
    friend class ScreenHost;
    bool loaded_ = true;
    bool closing_ = false;
};

}  // namespace ui
