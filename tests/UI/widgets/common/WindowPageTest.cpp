#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QToolButton>
#include <memory>

#include "UI/widgets/common/NestedWillPopScope.h"
#include "UI/widgets/common/WindowPage.h"

namespace {

// A page whose work must finish before it goes (the song editor releases its player)
// holds a leave guard; the back arrow must wait for its answer.
TEST(WindowPage, BackArrowWaitsForTheLeaveGuardsOfThePage) {
    auto window = std::make_unique<QWidget>();
    window->resize(400, 300);
    auto* page = new WindowPage(QStringLiteral("Song editor"));
    auto* body = new QWidget(page);
    NestedWillPopScope::Answer pending;
    new NestedWillPopScope(
        body, [&pending](NestedWillPopScope::Answer answer) { pending = std::move(answer); });
    WindowPage::open(window.get(), page);
    EXPECT_EQ(page->geometry(), window->rect()) << "the page covers the whole window";

    QPointer<WindowPage> alive(page);
    int closed = 0;
    QObject::connect(page, &WindowPage::closed, [&closed] { ++closed; });

    page->backButton()->click();
    ASSERT_TRUE(pending) << "the guard was asked";
    page->backButton()->click();  // a second tap while the guard decides asks nothing more
    std::exchange(pending, nullptr)(false);
    EXPECT_EQ(closed, 0) << "a refusing guard keeps the page";

    page->backButton()->click();
    ASSERT_TRUE(pending);
    std::exchange(pending, nullptr)(true);
    EXPECT_EQ(closed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << "a closed page deletes itself";
}

}  // namespace
