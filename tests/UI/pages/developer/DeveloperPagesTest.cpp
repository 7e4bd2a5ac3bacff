/*
 * Drives the developer pages through their own controls and checks the bytes that reach a
 * simulated amplifier. Control changes and SysEx requests go from picker, slider or switch through
 * Send to the world's list of written packets, while packets sent by the amplifier come back as
 * text in the page's console. Time is the world's simulated clock, so link drops and the settle
 * time after a drag take effect only when a test advances it. The last two tests cover the debug
 * console, whose text is held by one process-wide instance and outlives the pages showing it.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "UI/pages/developer/DebugConsolePage.h"
#include "UI/pages/developer/DeveloperPage.h"
#include "UI/pages/settings/SettingsWorld.h"
#include "UI/widgets/common/AmpLinkNotice.h"
#include "UI/widgets/common/NumberPicker.h"
#include "utilities/DebugPrint.h"

namespace {

class DeveloperPagesTest : public SettingsTest {
protected:
    // The console is a singleton, so lines left by an earlier test would show up in this one's
    // expected text; clearing at both ends keeps tests independent of their order.
    DeveloperPagesTest() { DebugConsole::instance().clear(); }
    ~DeveloperPagesTest() override { DebugConsole::instance().clear(); }

    // Developer mode is set before the rebuild, and the row is looked up in the rebuilt tab. The
    // result is null if the page on top is of another type, so callers assert it before use.
    DeveloperPage* openDeveloperPage() {
        Settings::setDeveloperMode(true);
        tab().rebuild();
        row("MIDI Commands Utility")->click();
        return qobject_cast<DeveloperPage*>(tab().navigator()->topPage());
    }
    // Settling writes packets of its own; they are dropped here so that later checks see only what
    // the test sends. The id is kept for dropping the link.
    void connect() {
        _id = world.addAmpFor(1).config().deviceId;
        world.connectAndSettle();
        world.clearWritten();
    }
    const QString& connectedId() const { return _id; }

private:
    QString _id;
};

TEST_F(DeveloperPagesTest, SendsTheControlChangeAndSysExRequestItIsSet) {
    connect();
    DeveloperPage* page = openDeveloperPage();
    ASSERT_TRUE(page);
    // The expected packet ends in b0 07 64: a control change on the first channel, number 7, value
    // 100.
    const DeveloperPage::Controls& cc = page->ccControls();
    cc.number->step(7);
    cc.slider->setValue(100);
    EXPECT_EQ(cc.value->value(), 100) << "the picker follows the slider";
    cc.send->click();
    ASSERT_FALSE(world.written().empty());
    EXPECT_EQ(world.written().back(), QByteArray::fromHex("8080b00764"));

    // -1 means no additional byte at all, which differs from 0: after 18 02 comes 80 f7 for -1, 00
    // 80 f7 for 0 and 7f 80 f7 for 127. The 18 is the number 24 set below.
    const struct {
        int additional;
        const char* bytes;
    } requests[] = {{-1, "8080f0435870180280f7"},
                    {0, "8080f043587018020080f7"},
                    {127,
                     "8080f04358701802"
                     "7f80f7"}};
    const DeveloperPage::Controls& sx = page->sysExControls();
    sx.number->step(24);
    for (const auto& r : requests) {
        sx.slider->setValue(r.additional);
        world.clearWritten();
        sx.send->click();
        ASSERT_EQ(world.written().size(), 1u) << r.additional;
        EXPECT_EQ(world.written().back(), QByteArray::fromHex(r.bytes)) << r.additional;
    }
    sx.slider->setValue(-1);
    EXPECT_EQ(page->values()[3], -1);
    EXPECT_EQ(sx.sliderLabel->text(), "-1");
}

// With no amplifier the two Send buttons looked alive, sent nothing and said nothing.
TEST_F(DeveloperPagesTest, SendIsGreyedWithTheReasonWhileNoAmplifierIsConnected) {
    connect();
    DeveloperPage* page = openDeveloperPage();
    ASSERT_TRUE(page);
    const auto sends = {page->ccControls().send, page->sysExControls().send};
    EXPECT_FALSE(page->linkNotice()->isVisibleTo(page));
    for (QPushButton* send : sends) EXPECT_TRUE(send->isEnabled());
    // Without its advertisement the amplifier can't be connected again by itself, which would
    // enable the buttons before they are checked.
    world.ble->clearAdvertisements();
    world.ble->dropLink(connectedId());
    world.clock.advance(100);
    EXPECT_TRUE(page->linkNotice()->isVisibleTo(page));
    EXPECT_TRUE(page->linkNotice()->text().contains("nothing can be sent"));
    for (QPushButton* send : sends) {
        EXPECT_FALSE(send->isEnabled());
        send->click();
    }
    EXPECT_TRUE(world.written().empty());
}

// The page's bar showed a bare back arrow.
TEST_F(DeveloperPagesTest, ThePageIsTitledLikeItsRow) {
    ASSERT_TRUE(openDeveloperPage());
    bool titled = false;
    // Only a visible label counts, so a title that exists but is hidden doesn't pass.
    for (QLabel* l : tab().navigator()->findChildren<QLabel*>())
        titled |= l->isVisible() && l->text() == QStringLiteral("MIDI Commands Utility");
    EXPECT_TRUE(titled);
}

TEST_F(DeveloperPagesTest, TheSwitchRowSetsTheValueTo127OrZeroAndShowsAnyOtherAsOn) {
    DeveloperPage page;
    const DeveloperPage::Controls& cc = page.ccControls();
    cc.valueSwitch->click();
    EXPECT_EQ(page.values()[1], 127);
    cc.valueSwitch->click();
    EXPECT_EQ(page.values()[1], 0);
    // Steps are relative: the switch left 0, so this gives 5, which is neither of the switch's own
    // values.
    cc.value->step(5);
    EXPECT_TRUE(cc.valueSwitch->isChecked());
    EXPECT_EQ(cc.slider->value(), 5);
    // Without an amplifier Send does nothing.
    cc.send->click();
    page.sysExControls().send->click();
    EXPECT_TRUE(world.written().empty());
}

TEST_F(DeveloperPagesTest, ThePickersAreIgnoredFromASliderDragUntilShortlyAfterIt) {
    DeveloperPage page;
    const DeveloperPage::Controls& cc = page.ccControls();
    Q_EMIT cc.slider->sliderPressed();
    cc.slider->setValue(40);
    cc.value->step(1);
    page.sysExControls().value->step(3);
    EXPECT_EQ(page.values()[1], 40);
    EXPECT_EQ(page.values()[3], 0) << "either page's value picker";
    Q_EMIT cc.slider->sliderReleased();
    // One millisecond short of the settle time a step is still dropped; at the full time it
    // counts. The result is 40 + 1 = 41, so the ignored steps were not saved up.
    world.clock.advance(DeveloperPage::dragSettleMs - 1);
    cc.value->step(1);
    EXPECT_EQ(page.values()[1], 40);
    world.clock.advance(1);
    cc.value->step(1);
    EXPECT_EQ(page.values()[1], 41);
}

TEST_F(DeveloperPagesTest, ShowsEveryPacketWhileOpenAndStopsListeningWhenLeft) {
    SimulatedAmp& amp = world.addAmpFor(1);
    world.connectAndSettle();
    DeveloperPage* page = openDeveloperPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(world.control().developerMode());
    EXPECT_TRUE(page->console()->toPlainText().isEmpty());

    amp.sendRaw(SimulatedAmp::packet({128, 128, 176, 7, 100}));
    world.clock.advance(10);
    amp.sendRaw(SimulatedAmp::packet({128, 128, 176, 8, 1}));
    world.clock.advance(10);
    EXPECT_EQ(page->console()->toPlainText(), "[128, 128, 176, 7, 100]\n[128, 128, 176, 8, 1]");
    page->ccControls().clear->click();
    EXPECT_TRUE(page->console()->toPlainText().isEmpty());

    page->ccControls().number->step(9);
    tab().navigator()->back();
    // The page left behind is deleted later through the event loop; flushing makes that happen
    // now, before the next packet arrives. The old pointer must not be used after this.
    widget_events::flushDeletes();
    EXPECT_EQ(tab().navigator()->depth(), 0);
    EXPECT_FALSE(world.control().developerMode());
    amp.sendRaw(SimulatedAmp::packet({128, 128, 176, 7, 1}));
    world.clock.advance(10);  // the installed callback finds no page and is not called

    page = openDeveloperPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->console()->toPlainText().isEmpty());
    EXPECT_EQ(page->values(), (std::array<int, 4>{0, 0, 0, 0})) << "a new opening starts at zero";
}

TEST_F(DeveloperPagesTest, DebugConsoleShowsNewLinesCopiesAllAndClearsForLaterVisits) {
    debugPrint("first line");
    DebugConsolePage page;
    EXPECT_EQ(page.field()->toPlainText(), "first line");
    debugPrint("second line");
    EXPECT_EQ(page.field()->toPlainText(), "first line\nsecond line") << "appended in place";

    page.copyButton()->click();
    // The clipboard gets the stored text with its final newline, which the field leaves out.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "first line\nsecond line\n");

    page.clearButton()->click();
    EXPECT_TRUE(DebugConsole::instance().text().isEmpty());
    EXPECT_TRUE(page.field()->toPlainText().isEmpty());
    debugPrint("after clear");
    DebugConsolePage later;
    EXPECT_EQ(later.field()->toPlainText(), "after clear");
}

TEST_F(DeveloperPagesTest, TheConsoleTextDropsItsOldestWholeLinesPastItsBound) {
    DebugConsole& console = DebugConsole::instance();
    DebugConsolePage page;
    const QString line = QString(999, QLatin1Char('x'));
    // Each line is 999 characters and a newline, so this count is the first to pass the bound: for
    // a bound of 200000, 201 lines make 201000. One trim is therefore expected, and "newest" fits
    // without another.
    const int lines = int(DebugConsole::maxChars / 1000) + 1;
    int replaced = 0;
    // The console outlives this test, so the page is given as context to end the connection with
    // it; otherwise a later signal could write to a counter that is gone.
    QObject::connect(&console, &DebugConsole::textReplaced, &page, [&] { ++replaced; });
    for (int i = 0; i < lines; ++i) console.append(QString::number(i % 10) + line.mid(1));
    console.append("newest");
    EXPECT_EQ(replaced, 1);
    EXPECT_LE(console.text().size(), DebugConsole::maxChars);
    EXPECT_GE(console.text().size(), DebugConsole::maxChars / 2 - 1000);
    EXPECT_TRUE(console.text().endsWith("newest\n"));
    // A cut inside a line would bring the first newline forward: 300 characters in, it would stand
    // at 699.
    EXPECT_EQ(console.text().indexOf('\n') % 1000, 999) << "the text starts at a whole line";
    EXPECT_EQ(page.field()->toPlainText(), console.text().chopped(1));

    // One line longer than the bound stays, as the newest.
    const QString huge(int(DebugConsole::maxChars) + 10, QLatin1Char('y'));
    // This is the one case where the text may exceed the bound: all older lines go, but the newest
    // is never cut.
    console.append(huge);
    EXPECT_EQ(console.text(), huge + '\n');
}

}  // namespace
