/*
 * Keeps one process-wide table from screen name to Route and sends Show, Find, Close and Hide
 * through it. A name must be registered first, or RouteOf throws std::logic_error. OpenRun shows a
 * screen, puts the shared run on its first row and asks a QuestionScreen to display it.
 */
#include "ui/Flow.h"

#include <map>
#include <stdexcept>

#include "store/Ports.h"
#include "store/SharedState.h"

namespace ui::flow {

namespace {

std::map<ScreenName, Route>& Table() {
    // Built on first use, so registering from other start-up code does not depend on static
    // initialisation order.
    static std::map<ScreenName, Route> table;
    return table;
}

const Route& RouteOf(ScreenName name) {
    auto it = Table().find(name);
    if (it == Table().end()) throw std::logic_error("screen not registered");
    return it->second;
}

}  // namespace

void Register(ScreenName name, Route route) { Table()[name] = std::move(route); }

bool Registered(ScreenName name) { return Table().count(name) > 0; }

QWidget* Show(ScreenName name) { return RouteOf(name).show(); }

QWidget* Find(ScreenName name) { return RouteOf(name).find(); }

void Close(ScreenName name) { RouteOf(name).close(); }

void Hide(ScreenName name) { RouteOf(name).hide(); }

void ShowCurrentQuestion(ScreenName name) {
    if (auto* q = dynamic_cast<QuestionScreen*>(Find(name))) q->ShowQuestion();
}

QWidget* OpenRun(ScreenName name) {
    QWidget* w = Show(name);
    if (!w) return nullptr;
    auto& s = store::state();
    try {
        // A failed move is only reported: the screen is still returned and still asked to show its
        // question.
        if (s.RunRecords) s.RunRecords->MoveFirst();
    } catch (const std::exception& e) {
        store::prompter().Show(std::string("无法显示第一题：") + e.what(), s.ProgramTitle,
                               store::MsgIcon::Warning);
    }
    if (auto* q = dynamic_cast<QuestionScreen*>(w)) q->ShowQuestion();
    return w;
}

}  // namespace ui::flow
