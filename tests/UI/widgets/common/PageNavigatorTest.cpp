#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/PageNavigator.h"
#include "UI/widgets/common/WindowPage.h"

namespace {

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page with a guard whose answer the test gives.
struct GuardedPage {
    explicit GuardedPage(const QString& title) : page(new WindowPage(title)) {
        new NestedWillPopScope(page, [this](NestedWillPopScope::Answer answer) {
            ++asked;
            pending = std::move(answer);
        });
    }
    void answer(bool mayLeave) { std::exchange(pending, nullptr)(mayLeave); }
    QPointer<WindowPage> page;
    NestedWillPopScope::Answer pending;
    int asked = 0;
};

class PageNavigatorTest : public ::testing::Test {
protected:
    PageNavigatorTest() {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
    }
    ~PageNavigatorTest() override {
        window.reset();
        flushDeletes();
    }
    PageNavigator& pages() { return *PageNavigator::overWindow(window.get()); }
    std::unique_ptr<QWidget> window;
};

TEST_F(PageNavigatorTest, OneStackOverTheWindowThatFollowsItsSize) {
    EXPECT_EQ(PageNavigator::overWindow(nullptr), nullptr);
    auto* inner = new QWidget(window.get());
    EXPECT_EQ(PageNavigator::overWindow(inner), &pages()) << "one per window";
    EXPECT_EQ(pages().current(), nullptr);

    auto* below = new WindowPage(QStringLiteral("Below"));
    auto* top = new WindowPage(QStringLiteral("Top"));
    WindowPage::open(inner, below);
    auto* content = new QWidget();
    pages().push(content, QStringLiteral("Tuner"));
    WindowPage::open(window.get(), top);
    EXPECT_EQ(pages().stack(), (QList<QWidget*>{below, content, top}));
    EXPECT_EQ(pages().current(), top);
    EXPECT_EQ(PageNavigator::of(content), &pages());
    for (QWidget* p : {static_cast<QWidget*>(below), static_cast<QWidget*>(top)})
        EXPECT_EQ(p->parentWidget(), window.get()) << "the pages lie on the window";

    window->resize(640, 480);
    EXPECT_EQ(top->geometry(), window->rect());
    EXPECT_EQ(below->geometry(), window->rect());

    // Closing the middle page leaves the others in their order.
    QPointer<QWidget> gone(content);
    int closed = 0;
    auto* frame = qobject_cast<WindowPage*>(content->parentWidget());
    ASSERT_NE(frame, nullptr);
    QObject::connect(frame, &WindowPage::closed, [&closed] { ++closed; });
    frame->closePage();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(pages().stack(), (QList<QWidget*>{below, top}));
    flushDeletes();
    EXPECT_FALSE(gone);

    // A page deleted by someone else drops out of the stack.
    delete top;
    EXPECT_EQ(pages().stack(), QList<QWidget*>{below});
    pages().pop();
    EXPECT_EQ(pages().depth(), 0);
}

TEST_F(PageNavigatorTest, ClosingAllGoesTopFirstAndStopsAtARefusal) {
    GuardedPage below(QStringLiteral("Below")), top(QStringLiteral("Top"));
    WindowPage::open(window.get(), below.page);
    WindowPage::open(window.get(), top.page);
    std::vector<bool> done;
    auto record = [&done](bool allClosed) { done.push_back(allClosed); };

    pages().closeAll(record);
    ASSERT_EQ(top.asked, 1);
    EXPECT_EQ(below.asked, 0) << "the top page first";
    pages().closeAll(record);
    EXPECT_EQ(done, std::vector<bool>{false}) << "asked again while deciding: not now";
    top.answer(true);
    ASSERT_EQ(below.asked, 1);
    below.answer(false);
    EXPECT_EQ(done, (std::vector<bool>{false, false}));
    EXPECT_EQ(pages().stack(), QList<QWidget*>{below.page.data()}) << "the refusing page stays";

    pages().closeAll(record);
    below.answer(true);
    EXPECT_EQ(done.back(), true);
    EXPECT_EQ(pages().depth(), 0);
    done.clear();
    pages().closeAll(record);
    EXPECT_EQ(done, std::vector<bool>{true}) << "nothing open: done at once";
}

// In a tab the pages show in the navigator's place, above its root, under the tab's bar.
TEST_F(PageNavigatorTest, NestedPagesShowAboveTheRootAndGoBackThroughTheirGuard) {
    auto* root = new QWidget();
    auto* nav = new PageNavigator(root, window.get());
    nav->resize(window->size());
    nav->show();
    int changes = 0;
    QObject::connect(nav, &PageNavigator::pagesChanged, [&changes] { ++changes; });

    auto* page = new QWidget();
    NestedWillPopScope::Answer pending;
    new NestedWillPopScope(page, [&pending](NestedWillPopScope::Answer a) { pending = a; });
    nav->push(page, QStringLiteral("Advanced"));
    EXPECT_EQ(nav->topPage(), page);
    EXPECT_EQ(PageNavigator::of(page), nav);
    EXPECT_EQ(nav->currentWidget(), page->parentWidget());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(PageNavigator::shownIn(window.get()).contains(nav));

    nav->back();
    ASSERT_TRUE(pending);
    std::exchange(pending, nullptr)(false);
    EXPECT_EQ(nav->topPage(), page) << "a refusing guard keeps the page";
    nav->back();
    std::exchange(pending, nullptr)(true);
    EXPECT_EQ(nav->depth(), 0);
    EXPECT_EQ(nav->currentWidget(), root);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(PageNavigator::shownIn(window.get()).isEmpty());
}

// A window with buttons of its own, and pages with buttons opened over it.
class CoveringPageTest : public PageNavigatorTest {
protected:
    CoveringPageTest() {
        auto* column = new QVBoxLayout(window.get());
        for (const char* name : {"Under 1", "Under 2", "Under 3"})
            column->addWidget(button(window.get(), name));
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    static QPushButton* button(QWidget* parent, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(name), parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    }
    // A page over the window with buttons named name + " 1", " 2"...
    WindowPage* openPage(const QString& name, int buttons) {
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        for (int i = 1; i <= buttons; ++i)
            column->addWidget(button(content, qPrintable(name + QStringLiteral(" %1").arg(i))));
        pages().push(content, name);
        QApplication::processEvents();
        return qobject_cast<WindowPage*>(content->parentWidget());
    }
    QWidget* under(const char* name) const { return window->findChild<QWidget*>(name); }
    // The names of the stops of count presses of key from the focus.
    QStringList walk(int count, Qt::Key key = Qt::Key_Tab) {
        QStringList seen;
        for (int i = 0; i < count; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : window.get(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            seen.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                    : QStringLiteral("(none)"));
        }
        return seen;
    }
};

// Tab once round the window walked into the buttons under the page too, where Space and
// Enter pressed what the user could not see.
TEST_F(CoveringPageTest, TabGoesRoundThePageOnTopAloneBothWays) {
    under("Under 2")->setFocus(Qt::TabFocusReason);
    openPage(QStringLiteral("Page"), 2);
    EXPECT_EQ(walk(5), QStringList({"Page 1", "Page 2", "Page 1", "Page 2", "Page 1"}));
    EXPECT_EQ(walk(3, Qt::Key_Backtab), QStringList({"Page 2", "Page 1", "Page 2"}));
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange)) << "the stops are marked";

    // A page over that one: its own round; the one under it is covered too.
    openPage(QStringLiteral("Top"), 3);
    EXPECT_EQ(walk(4), QStringList({"Top 1", "Top 2", "Top 3", "Top 1"}));
    EXPECT_TRUE(PageNavigator::isCovered(window->findChild<QWidget*>("Page 1")));
    EXPECT_TRUE(PageNavigator::isCovered(under("Under 1")));
    EXPECT_FALSE(PageNavigator::isCovered(window->findChild<QWidget*>("Top 1")));
}

TEST_F(CoveringPageTest, AControlUnderThePageGivenTheFocusHandsItBack) {
    openPage(QStringLiteral("Page"), 2);
    walk(2);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "Page 2");
    // A page under rebuilding its rows puts the focus back where it was.
    under("Under 3")->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Page 2");
    // From the window itself (no stop of any page), Tab lands on the page.
    window->setFocus(Qt::OtherFocusReason);
    walk(1);
    EXPECT_TRUE(QApplication::focusWidget()->objectName().startsWith("Page"))
        << QApplication::focusWidget()->objectName().toStdString();
}

// Escape three times from a third page left the focus on the window, where nothing
// carried the mark.
TEST_F(CoveringPageTest, AClosedPageGivesTheFocusBackToTheControlThatOpenedIt) {
    under("Under 2")->setFocus(Qt::TabFocusReason);
    WindowPage* first = openPage(QStringLiteral("First"), 3);
    walk(3);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "First 3");
    WindowPage* second = openPage(QStringLiteral("Second"), 2);
    walk(1);
    WindowPage* third = openPage(QStringLiteral("Third"), 1);
    walk(1);

    third->closePage();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Second 1");
    second->back();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "First 3");
    first->back();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Under 2");
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange)) << "with the mark";

    // An opener gone meanwhile: the first control of what shows.
    auto* gone = window->findChild<QWidget*>("Under 3");
    gone->setFocus(Qt::TabFocusReason);
    WindowPage* page = openPage(QStringLiteral("Page"), 1);
    walk(1);
    delete gone;
    page->closePage();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Under 1");
}

}  // namespace
