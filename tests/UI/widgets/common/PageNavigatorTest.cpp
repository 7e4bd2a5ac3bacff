#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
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

}  // namespace
