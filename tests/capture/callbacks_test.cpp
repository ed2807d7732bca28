// The callbacks through which the companion modules reach the order windows:
// ppsync's page callbacks of the entry and modification windows, the shop
// browser's order callback, and the wait for a filled form.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "core/text/gbk_text.h"
#include "support/fake_web_server.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

using capture::Recogniser;
using capture::WindowKind;

const QString kPpNumber = QStringLiteral("12345678-20100501-1234567890");

// The program folder comes first: the context is built on it.
struct WithProgramFolder {
    ProgramFolder folder_;
};

class ModuleCallbacks : private WithProgramFolder, public CaptureTest {
  protected:
    ModuleCallbacks() : CaptureTest(folder_.path()) { QGuiApplication::clipboard()->clear(); }

    // The stand-in ppsync's side: calls so far, the number it got, and a page
    // delivered through the callback it was given.
    int ppsyncCalls() { return module().function<int()>("fake_ppsync_calls")(); }
    QString ppsyncNumber() {
        return core::text::fromGbkResult(module().function<const char*()>("fake_ppsync_number")());
    }
    void deliver(int form, const QString& page) {
        module().function<void(int, const char*)>("fake_ppsync_deliver")(form,
                                                                         core::text::toGbk(page).constData());
    }
    core::library::ModuleLibrary& module() { return context_->module(QStringLiteral("ppsync.so")); }
};

TEST_F(ModuleCallbacks, SecondMarketplaceNumberGoesToPpsyncAndItsPageComesBackLater) {
    auto form = makeForm(WindowKind::Entry);
    form->selected = 2;
    form->texts[FormField::OrderNumber] = kPpNumber;
    recogniser_->recogniseButton(*form);

    EXPECT_TRUE(missing_.isEmpty()) << missing_.join(' ').toStdString();
    const int calls = ppsyncCalls();
    EXPECT_GE(calls, 1);
    EXPECT_EQ(ppsyncNumber(), kPpNumber);
    EXPECT_EQ(form->selected, 0) << "the first second-marketplace shop";
    EXPECT_FALSE(Recogniser::isFilled(*form)) << "the run itself changes nothing";

    // The module answers a little later, while the window waits.
    const QString page = tradePage(QStringLiteral("spot/pp_copied.txt"));
    QObject scope;  // pending timers end with the test
    QTimer::singleShot(300, &scope, [&] { deliver(0, page); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Recogniser::waitForFilledForm(*form));
    EXPECT_LT(clock.elapsed(), 3000) << "the wait ends once the form is filled";
    EXPECT_EQ(form->texts[FormField::Name], "王小明");
    EXPECT_EQ(form->texts[FormField::OrderNumber], kPpNumber);
    EXPECT_EQ(form->selected, 3);
}

TEST_F(ModuleCallbacks, EachWindowKindGetsItsOwnPagesAndGoneFormsNone) {
    const QString page = tradePage(QStringLiteral("spot/pp_copied.txt"));
    auto entry = makeForm(WindowKind::Entry);
    entry->selected = 0;
    entry->texts[FormField::OrderNumber] = kPpNumber;
    recogniser_->recognise(*entry, capture::kHtmlSource, QString());

    auto modification = makeForm(WindowKind::Modification);
    modification->selected = 3;
    modification->texts[FormField::OrderNumber] = kPpNumber;
    recogniser_->recogniseButton(*modification);
    EXPECT_EQ(modification->selected, 3) << "no pre-selection in the modification window";

    // The module keeps the latest callback: the modification window's.
    deliver(0, page);
    EXPECT_EQ(modification->texts[FormField::Name], "王小明");
    EXPECT_FALSE(entry->texts.contains(FormField::Name));

    // The entry window's callback still reaches the entry window.
    Recogniser::secondMarketplaceCallback(WindowKind::Entry)(0, core::text::toGbk(page).constData());
    EXPECT_EQ(entry->texts[FormField::Name], "王小明");

    // A page for a window that is gone goes nowhere.
    modification.reset();
    deliver(0, page);
    Recogniser::secondMarketplaceCallback(WindowKind::Modification)(0, nullptr);
}

TEST_F(ModuleCallbacks, WaitEndsAfterItsPausesOrOnceFilled) {
    auto form = makeForm(WindowKind::Entry);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Recogniser::waitForFilledForm(*form, 3, 100));
    EXPECT_GE(clock.elapsed(), 290);

    QObject scope;  // pending timers end with the test
    QTimer::singleShot(120, &scope, [&] { form->lines.append(capture::LineCells{}); });
    clock.restart();
    EXPECT_TRUE(Recogniser::waitForFilledForm(*form, 21, 100));
    EXPECT_LT(clock.elapsed(), 1000);
}

class BrowserCallback : public FakeMarketplaceTest {
  protected:
    BrowserCallback() {
        recogniser_->setEntryWindowOpener([this] {
            auto form = makeForm(WindowKind::Entry);
            form->selected = 2;
            opened_.push_back(std::move(form));
            return opened_.back().get();
        });
    }

    std::vector<std::unique_ptr<TestForm>> opened_;
};

TEST_F(BrowserCallback, OrderFromTheBrowserOpensAFilledEntryWindow) {
    Recogniser::browserCallback()(core::text::toGbk(QStringLiteral("123456789012")).constData());
    ASSERT_EQ(opened_.size(), 1u);
    const TestForm& form = *opened_[0];
    EXPECT_EQ(form.texts.value(FormField::Name), "李小红");
    EXPECT_EQ(form.lines.size(), 3);
    EXPECT_TRUE(form.enabled);
    EXPECT_TRUE(form.inFront);
    EXPECT_FALSE(form.closed);
    EXPECT_TRUE(prompts_.messages().isEmpty());
}

TEST_F(BrowserCallback, OrderThatCannotBeFetchedIsReportedAfterTheWait) {
    QElapsedTimer clock;
    clock.start();
    Recogniser::browserCallback()(core::text::toGbk(QStringLiteral("555555555555")).constData());
    EXPECT_GE(clock.elapsed(), 21 * 500 - 100) << "21 pauses of 500 ms";
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_FALSE(opened_[0]->enabled);
    EXPECT_TRUE(opened_[0]->closed);
    ASSERT_EQ(prompts_.messages().size(), 1);
    EXPECT_EQ(prompts_.messages()[0].icon, services::MessageIcon::Warning);
    EXPECT_EQ(prompts_.lastText(), "由于网络超时，订单号：555555555555添加失败，请稍后手动添加");
}

}  // namespace
}  // namespace quorvane::testing
