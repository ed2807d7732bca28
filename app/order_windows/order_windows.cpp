/*
 * Builds the order entry and modification windows for the main window, giving each a save callback
 * and a list check that hold the orders area through a QPointer, so a window outliving the area
 * skips the refresh and counts the order as listed. The browser recogniser opens entry windows
 * through openEntryWindow; a modification window needs a current list row and a successful load
 * before it is shown.
 */
#include "order_windows/order_windows.h"

#include "capture/recognition_form.h"
#include "core/orders/order_search.h"
#include "ui/window_frame.h"

namespace quorvane::orders {

OrderWindows::OrderWindows(AppContext& context, OrdersArea& area, QWidget* owner,
                           ui::WindowTracker* openWindows, QObject* parent)
    : QObject(parent),
      context_(context),
      area_(area),
      owner_(owner),
      openWindows_(openWindows),
      browserRecogniser_(std::make_unique<capture::Recogniser>(
          context.sysutil(), context.module(QStringLiteral("spot.so")), context.companions())) {
    // Each order the browser sends gets a new, shown entry window, and recognition works on that
    // window's form.
    browserRecogniser_->setEntryWindowOpener([this] { return &openEntryWindow()->recognitionForm(); });
}

std::function<void(const QString&)> OrderWindows::afterSave() {
    QPointer<OrdersArea> area(&area_);
    return [area](const QString& orderId) {
        if (area) {
            area->detail().clearLines();
            area->list().refresh(orderId);
        }
    };
}

std::function<bool(const QDateTime&)> OrderWindows::listShows() {
    QPointer<OrdersArea> area(&area_);
    return [area](const QDateTime& payTime) {
        // With the area gone this answers true, so the saved message does not say where the order
        // is.
        return !area || core::orders::listsPayTime(area->list().currentRequest(), payTime);
    };
}

EntryWindow* OrderWindows::createEntryWindow() {
    auto* window = new EntryWindow(context_, afterSave(), owner_);
    window->setListShows(listShows());
    if (openWindows_) {
        openWindows_->track(window);
    }
    return window;
}

EntryWindow* OrderWindows::openEntryWindow() {
    EntryWindow* window = createEntryWindow();
    ui::centreOverOwner(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

ModificationWindow* OrderWindows::openModificationWindow() {
    OrderListPresenter& list = area_.list();
    const int row = list.currentRow();
    if (row < 0) {
        context_.prompts().warning(QStringLiteral("请选择您要修改的产品"));
        return nullptr;
    }
    auto* window = new ModificationWindow(context_, list.rows().id(row), afterSave(), owner_);
    window->setListShows(listShows());
    if (openWindows_) {
        openWindows_->track(window);
    }
    // The window is already tracked here; closing it deletes it, and the caller gets null.
    if (!window->load()) {
        window->close();
        return nullptr;
    }
    ui::centreOverOwner(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace quorvane::orders
