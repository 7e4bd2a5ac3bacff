#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>

#include "UI/RootWindow.h"
#include "UI/mainTabs/MainTabs.h"
#include "UI/pages/jamTracks/AudioEditor.h"
#include "UI/pages/settings/Settings.h"
#include "UI/pages/tuner/TunerPage.h"
#include "UI/shell/ShellWorld.h"
#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/WindowPage.h"
#include "audio/models/JamTrack.h"
#include "audio_waveform/WaveformDecoderChannel.h"
#include "support/FakeAudioPlayer.h"

namespace {

constexpr int plugPro = 1;  // a model with a tuner

// A decoder that never answers: the song editor waits on it quietly.
class SilentDecodeChannel final : public WaveformDecoderChannel {
public:
    void open(const QString&, StatusCallback) override {}
    void duration(ResultCallback<qint64>) override {}
    void sampleRate(ResultCallback<qint64>) override {}
    void next(ResultCallback<Buffer>) override {}
    void close(StatusCallback done) override { done(Status::success()); }
};

struct PageCase {
    const char* name;
    // Opens the page; gives the widget inside it that holds the guard.
    std::function<QWidget*(MainTabs&)> open;
};

// The window with an amplifier connected; each case opens a page in it and hands back
// the widget inside the page where a test guard goes.
class PagesOnQuitTest : public ShellTest {
protected:
    PagesOnQuitTest() {
        WaveformDecoderChannel::setFactory([] { return std::make_unique<SilentDecodeChannel>(); });
        world.addAmpFor(plugPro);
        world.connectAndSettle(6000);
        window = std::make_unique<RootWindow>();
        window->resize(480, 800);
        window->show();
        world.clock.advance(0);
        closeDialogs();
    }
    ~PagesOnQuitTest() override {
        window.reset();
        widget_events::flushDeletes();
        WaveformDecoderChannel::setFactory(nullptr);
    }
    MainTabs& tabs() { return *window->mainTabs(); }

    // Opens the page of c with a guard inside it that records that it was asked and
    // keeps the answer for the test to give.
    QPointer<QWidget> openGuarded(const PageCase& c) {
        asked = 0;
        sink.keys.clear();
        QWidget* page = c.open(tabs());
        if (!page) return nullptr;
        auto* inner = new QWidget(page);
        new NestedWillPopScope(inner, [this](NestedWillPopScope::Answer answer) {
            ++asked;
            pending = std::move(answer);
        });
        inner->show();
        QApplication::processEvents();
        return page;
    }

    FakeAudioPlayerFactory players;
    std::unique_ptr<RootWindow> window;
    NestedWillPopScope::Answer pending;
    int asked = 0;
};

const PageCase pageCases[] = {
    {"the song editor",
     [](MainTabs& tabs) -> QWidget* {
         auto* editor =
             new AudioEditor(std::make_shared<JamTrack>("Song", "/music/song.wav", "s-1"));
         WindowPage::open(&tabs, editor);
         return editor;
     }},
    {"a settings page",
     [](MainTabs& tabs) -> QWidget* {
         tabs.onSwitchPageIndex(MainTabs::settingsTab);
         auto* settings = static_cast<Settings*>(tabs.page(MainTabs::settingsTab));
         auto* page = new QWidget();
         settings->navigator()->push(page, QStringLiteral("Advanced"));
         return page;
     }},
    {"the tuner", [](MainTabs& tabs) -> QWidget* { return TunerPage::open(&tabs); }},
};

// Quitting goes through the open page first, as its back arrow would: a page that
// holds unsaved work (or refuses) is asked before the exit question, and a refusal
// keeps the page and the window.
TEST_F(PagesOnQuitTest, QuittingAsksTheGuardOfTheOpenPageFirst) {
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> page = openGuarded(c);
        ASSERT_TRUE(page);

        window->close();
        ASSERT_EQ(asked, 1) << "the page's guard is asked";
        EXPECT_EQ(tabs().exitDialog(), nullptr) << "before the exit question";
        std::exchange(pending, nullptr)(false);
        widget_events::flushDeletes();
        EXPECT_TRUE(page) << "a refusing guard keeps the page";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(tabs().exitDialog(), nullptr);

        window->close();
        ASSERT_EQ(asked, 2);
        std::exchange(pending, nullptr)(true);
        widget_events::flushDeletes();
        EXPECT_FALSE(page) << "the page went";
        ASSERT_NE(tabs().exitDialog(), nullptr) << "then the main screen asks";
        tabs().exitDialog()->button("No")->click();
        widget_events::flushDeletes();
        EXPECT_TRUE(window->isVisible());
    }
}

// Escape steps back out of the page on top, over the window or in the shown tab, the way
// its back arrow does; with no page open it is a key like any other.
TEST_F(PagesOnQuitTest, EscapeClosesThePageOnTopAskingItsGuard) {
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> page = openGuarded(c);
        ASSERT_TRUE(page);

        sendKey(page, QEvent::KeyPress, Qt::Key_Escape);
        ASSERT_EQ(asked, 1);
        std::exchange(pending, nullptr)(false);
        widget_events::flushDeletes();
        EXPECT_TRUE(page);
        sendKey(page, QEvent::KeyPress, Qt::Key_Escape);
        ASSERT_EQ(asked, 2);
        std::exchange(pending, nullptr)(true);
        widget_events::flushDeletes();
        EXPECT_FALSE(page);
        EXPECT_TRUE(sink.keys.empty()) << "an Escape that goes back is no hotkey";
    }
    sendKey(&tabs(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(sink.keys.size(), 1u) << "no page open: Escape reaches the remote control";
}

// A page over the main screen is no reason to lose the hotkeys: its keys reach them too.
TEST_F(PagesOnQuitTest, HotkeysWorkWhileAPageIsOpenOverTheWindow) {
    auto* page = new WindowPage(QStringLiteral("Setup"));
    WindowPage::open(&tabs(), page);
    sendKey(page, QEvent::KeyPress, Qt::Key_A, false, QStringLiteral("a"));
    ASSERT_EQ(sink.keys.size(), 1u);
    EXPECT_EQ(sink.keys[0].label, "A");
}

// A popup of a page (a list box's drop-down) is a window of its own: its Escape closes
// the popup, not the page under it.
TEST_F(PagesOnQuitTest, EscapeInAPopupOfAPageLeavesThePageOpen) {
    QPointer<WindowPage> page = new WindowPage(QStringLiteral("Setup"));
    WindowPage::open(&tabs(), page);
    auto* popup = new QWidget(page, Qt::Popup);
    popup->show();
    sendKey(popup, QEvent::KeyPress, Qt::Key_Escape);
    popup->close();
    widget_events::flushDeletes();
    EXPECT_TRUE(page);
    EXPECT_TRUE(sink.keys.empty());
}

}  // namespace
