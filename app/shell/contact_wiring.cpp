/*
 * Binds the buyer and shop-browser commands of the main window's menus to a BuyerCommands object
 * that the window owns. It also provides the callback through which the online module reports a
 * changed order. Until wireBuyerContact registers the order list, or after that list is destroyed,
 * the QPointer is null and the callback does nothing. Every command works on the order list's
 * current selection, and onEntries lets one command serve several menu entries.
 */
#include "shell/contact_wiring.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTableView>

#include "accounts/shop_browser_chooser.h"
#include "capture/recogniser.h"
#include "core/accounts/buyer_contact.h"
#include "core/net/service_hosts.h"
#include "core/settings/settings_text.h"
#include "core/text/gbk_text.h"
#include "db/account_repository.h"
#include "orders/order_list_model.h"
#include "orders/orders_area.h"
#include "services/rating_commands.h"
#include "shell/main_window.h"
#include "shell/shipping_wiring.h"
#include "ui/app_context.h"

namespace quorvane::shell {
namespace {

// The list the online module's order callback reaches; the module calls it on
// the interface thread only.
QPointer<orders::OrderListPresenter> changedOrdersList;

// The module passes the order id as GBK text, converted here before the list shows that order's
// stored status; a null id is ignored.
void QUORVANE_CALL orderChangedInModule(const char* orderId) {
    if (changedOrdersList && orderId) {
        changedOrdersList->showStoredStatus(core::text::fromGbkResult(orderId));
    }
}

// An entry whose action the window does not find is skipped. Each connection uses receiver as its
// context, so it ends when receiver is destroyed.
void onEntries(MainWindow& window, std::initializer_list<std::pair<const char*, const char*>> entries,
               QObject* receiver, const std::function<void()>& command) {
    for (const auto& [menu, caption] : entries) {
        if (QAction* action = window.action(QString::fromUtf8(menu), QString::fromUtf8(caption))) {
            QObject::connect(action, &QAction::triggered, receiver, [command] { command(); });
        }
    }
}

class BuyerCommands : public QObject {
  public:
    // Parented to the window, so it lives as long as the window.
    BuyerCommands(AppContext& context, MainWindow& window, orders::OrdersArea& area)
        : QObject(&window),
          context_(context),
          window_(window),
          area_(area),
          rating_(context.db(), context.sysutil(), context.companions(), context.systemSettings()) {
        // Orders changed by rating reach the list through the same callback as the online module's
        // changes.
        rating_.setOrderChangedCallback(orderChangedCallback());
    }

    void contactBuyer() {
        orders::OrderListPresenter& list = area_.list();
        const int row = list.currentRow();
        // With no current row, or a row the row data does not hold, nothing happens.
        if (row < 0 || !list.rows().isValidRow(row)) {
            return;
        }
        const core::accounts::ContactAddress contact = core::accounts::buyerContactAddress(
            list.rows().plat(row), list.model().cellText(row, orders::OrderListModel::Buyer),
            core::net::serviceHost(core::net::ServiceRole::PaipaiSite));
        // With an empty address nothing is copied or opened.
        if (contact.address.isEmpty()) {
            return;
        }
        if (contact.copyToClipboard) {
            QGuiApplication::clipboard()->setText(contact.address);
        }
        context_.sysutil().openWebsite(contact.address);
    }

    void rate() {
        const std::optional<services::OrderToShip> order = selectedOrderToShip(area_);
        // Without a selected order, or when the rating commands refuse it, no pop-up opens.
        if (!order || !rating_.prepare(*order)) {
            return;
        }
        const QPoint place = popupPosition(area_.list().currentRow());
        // The window's address is passed to the module as an integer handle, together with the
        // place from popupPosition in window coordinates.
        context_.companions().loadRate(reinterpret_cast<intptr_t>(static_cast<QWidget*>(&window_)), place.x(),
                                       place.y(), 1);
        // Marks the pop-up as open so that a selection change can close it.
        window_.setRatingPopupOpen(true);
    }

    void rateBatch() { rating_.rateBatch(selectedOrderIds(area_)); }

    void openChooser() {
        // The chooser runs modally; each choice opens the shop browser with no trade page.
        accounts::ShopBrowserChooser chooser(
            context_,
            [this](const QString& login, const QString& password, int type) {
                openBrowser(login, password, type, QString());
            },
            &window_);
        chooser.exec();
    }

    void openOrderInBrowser() {
        const std::optional<services::OrderToShip> order = selectedOrderToShip(area_);
        if (!order) {
            return;
        }
        // The leading number of the order's plat text is the platform type, and together with the
        // account it selects the stored login.
        const int type = core::settings::leadingNumber(order->plat);
        accounts::AccountRepository accounts(context_.db(), context_.sysutil());
        const std::optional<accounts::ShopLogin> login = accounts.lookup(order->account, type);
        // With no stored login for that account and type, no browser opens.
        if (!login) {
            return;
        }
        openBrowser(login->login, login->password, type, order->tOrder);
    }

  private:
    // Below the selected row at the grid's right edge, following the scrolled
    // grid's own geometry.
    QPoint popupPosition(int row) const {
        QTableView* grid = window_.orderGrid();
        core::accounts::SelectedRowPlace place;
        place.gridWidth = grid->width();
        // The viewport starts below the frame and the column header.
        place.rowsTop = grid->viewport()->mapTo(&window_, QPoint(0, 0)).y();
        place.rowTop = grid->rowViewportPosition(row);
        place.rowHeight = grid->rowHeight(row);
        // The skin setting is read from the config's setup section with "0" as the default. Only a
        // leading 1 counts as skinned, and that changes the pop-up's place.
        const bool skin = core::settings::leadingNumber(context_.config().read(
                              QStringLiteral("setup"), QStringLiteral("skin"), QStringLiteral("0"))) == 1;
        return core::accounts::ratingPopupPosition(place, skin);
    }

    void openBrowser(const QString& login, const QString& password, int type, const QString& tradeNumber) {
        // A zero handle leaves the context's browser window unchanged.
        const intptr_t browser = context_.companions().loadBrowser(login, password, type, tradeNumber,
                                                                   capture::Recogniser::browserCallback());
        if (browser) {
            context_.setBrowserWindow(browser);
        }
    }

    AppContext& context_;
    MainWindow& window_;
    orders::OrdersArea& area_;
    services::RatingCommands rating_;
};

}  // namespace

core::library::exports::OrderChangedCallback* orderChangedCallback() {
    return &orderChangedInModule;
}

void setOrderChangedList(orders::OrderListPresenter* list) {
    changedOrdersList = list;
}

void wireBuyerContact(AppContext& context, MainWindow& window, orders::OrdersArea& ordersArea) {
    // The list is registered before any command can fire, so that module callbacks reach it.
    setOrderChangedList(&ordersArea.list());
    auto* commands = new BuyerCommands(context, window, ordersArea);
    onEntries(window, {{"订单信息管理(&O)", "联系客户(&M)"}, {"表格1右键菜单", "联系客户(&C)"}}, commands,
              [commands] { commands->contactBuyer(); });
    onEntries(window, {{"订单信息管理(&O)", "评价客户(&R)"}, {"表格1右键菜单", "评价客户(&R)"}}, commands,
              [commands] { commands->rate(); });
    // The list's rating request runs the same rate command as the menu entries.
    QObject::connect(&ordersArea.list(), &orders::OrderListPresenter::ratingRequested, commands,
                     [commands] { commands->rate(); });
    // Another selection closes the rating pop-up (the window closes it itself
    // when it loses the focus or closes).
    MainWindow* main = &window;
    QObject::connect(window.orderGrid()->selectionModel(), &QItemSelectionModel::selectionChanged, commands,
                     [main] { main->closeRatingPopup(); });
    onEntries(window, {{"表格1右键菜单2", "订单批量评价"}}, commands, [commands] { commands->rateBatch(); });
    onEntries(window, {{"系统信息管理(&C)", "网店浏览器"}}, commands,
              [commands] { commands->openChooser(); });
    onEntries(window, {{"表格1右键菜单", "在浏览器中查看"}}, commands,
              [commands] { commands->openOrderInBrowser(); });
}

}  // namespace quorvane::shell
