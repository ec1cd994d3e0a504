// The screen host: screens made on demand, unloaded and destroyed on close,
// and loads that give up.
#include <QCloseEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include "tests/support/ui/ScreenFixture.h"
#include "ui/ScreenHost.h"

namespace {

// Counters shared with screens the host constructs itself, since show<T> gives them no arguments;
// each test resets it before use.
struct Log {
    int loads = 0, unloads = 0;
    bool keepOpen = false;
};
Log g;

class Plain : public ui::Screen {
public:
    Plain() { ++g.loads; }
protected:
    bool unload() override {
        ++g.unloads;
        // Returning false refuses the close, which keepOpen turns on.
        return !g.keepOpen;
    }
};

class Other : public ui::Screen {};

// A load that cannot go on hands over to Other and gives up.
class GivesUp : public ui::Screen {
public:
    // Shows another screen and abandons from within its own constructor, so the host learns the
    // load gave up before it can register or show this one.
    GivesUp() {
        ui::ScreenHost::instance().show<Other>();
        abandonLoad();
    }
};

class Host : public ::testing::Test {
protected:
    void SetUp() override { g = Log{}; }
    void TearDown() override {
        // Screens are closed without their unload handlers, then Flush lets their destruction
        // happen before the next test.
        host.closeAllSilently();
        testing_support::Flush();
    }
    ui::ScreenHost& host = ui::ScreenHost::instance();
};

TEST_F(Host, ShowMakesAScreenOnceAndFindsIt) {
    Plain* p = host.show<Plain>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    // A second show returns the same screen without constructing another, as the load count of one
    // confirms.
    EXPECT_EQ(host.show<Plain>(), p);
    EXPECT_EQ(host.find<Plain>(), p);
    EXPECT_EQ(g.loads, 1);
    EXPECT_EQ(host.find<Other>(), nullptr);
    // Hiding keeps the screen loaded: find still returns it.
    host.hide<Plain>();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(host.find<Plain>(), p);
}

TEST_F(Host, CloseRunsUnloadAndTheNextShowStartsAfresh) {
    QPointer<Plain> p = host.show<Plain>();
    host.close<Plain>();
    EXPECT_EQ(g.unloads, 1);
    EXPECT_EQ(host.find<Plain>(), nullptr);
    testing_support::Flush();
    // The host destroys a closed screen; the QPointer is null once Flush has run.
    EXPECT_TRUE(p.isNull());
    host.show<Plain>();
    EXPECT_EQ(g.loads, 2);
}

TEST_F(Host, AnUnloadThatRefusesKeepsTheScreen) {
    g.keepOpen = true;
    Plain* p = host.show<Plain>();
    host.close<Plain>();
    EXPECT_EQ(host.find<Plain>(), p);
    QCloseEvent e;
    // A close event sent straight to the screen goes through unload again and is left unaccepted
    // when unload refuses.
    QCoreApplication::sendEvent(p, &e);
    EXPECT_FALSE(e.isAccepted());
    EXPECT_EQ(g.unloads, 2);
    EXPECT_EQ(host.find<Plain>(), p);
}

TEST_F(Host, TheWindowCloseBoxUnloadsAndForgets) {
    QPointer<Plain> p = host.show<Plain>();
    // The window's own close goes the same way as host.close: unload, then the host forgets and
    // destroys the screen.
    EXPECT_TRUE(p->close());
    EXPECT_EQ(g.unloads, 1);
    EXPECT_EQ(host.find<Plain>(), nullptr);
    EXPECT_EQ(host.loadedCount(), 0);
    testing_support::Flush();
    EXPECT_TRUE(p.isNull());
}

TEST_F(Host, ALoadThatGivesUpIsNeverShown) {
    EXPECT_EQ(host.show<GivesUp>(), nullptr);
    EXPECT_EQ(host.find<GivesUp>(), nullptr);
    ASSERT_NE(host.find<Other>(), nullptr);
    // Only Other, shown from within the abandoned constructor, stays loaded.
    EXPECT_EQ(host.loadedCount(), 1);
}

TEST_F(Host, CloseAllSilentlySkipsTheUnloadHandlers) {
    QPointer<Plain> p = host.show<Plain>();
    host.show<Other>();
    EXPECT_EQ(host.loadedCount(), 2);
    host.closeAllSilently();
    EXPECT_EQ(host.loadedCount(), 0);
    // Both screens go without a single unload call.
    EXPECT_EQ(g.unloads, 0);
    testing_support::Flush();
    EXPECT_TRUE(p.isNull());
}

}  // namespace

namespace {

TEST(HostOwnership, AScreenMadeElsewhereIsOnlyClosed) {
    g = Log{};
    {
        Plain p;   // not the host's: closing must not destroy it
        p.show();
        // Its unload still runs on close, but it stays alive for its scope to destroy, and the
        // host's count stays zero since it never registered it.
        EXPECT_TRUE(p.close());
        EXPECT_EQ(g.unloads, 1);
        testing_support::Flush();
        EXPECT_FALSE(p.isVisible());
    }
    testing_support::Flush();
    EXPECT_EQ(ui::ScreenHost::instance().loadedCount(), 0);
}

}  // namespace
