/*
 * Downloads the paid orders of each stored shop account and stores each new one as an order. For a
 * first-marketplace account, the password is decrypted, the sold-items list is fetched after
 * login, and every order number is pulled out with the shared sysutil expression. Each number then
 * goes through downloadOrder, which skips stored numbers, recognises the trade page into a draft
 * and hands it to store. Counts and problem texts build up in tally_, status_ and progress_ report
 * along the way, and showSummary prompts once at the end. running_ stops a second run from
 * starting while one is underway, and cancellation is checked only between shops and between
 * orders.
 */
#include "services/order_download.h"

#include <vector>

#include "core/library/companion_modules.h"
#include "core/library/spot_library.h"
#include "core/library/sysutil_library.h"
#include "core/net/service_hosts.h"
#include "core/orders/order_status.h"
#include "core/session/current_operator.h"
#include "core/text/gbk_text.h"
#include "db/capture_repository.h"
#include "db/database.h"
#include "db/order_entry_repository.h"
#include "services/marketplace_login.h"
#include "services/prompts.h"
#include "services/recognition.h"

namespace quorvane::services {
namespace {

// The list's own label before every order number, and before its search box.
const QString kOrderNumberPattern = QStringLiteral("订单编号：(\\d*)");

// Exactly eight ASCII digits: "1234567" and "12a45678" both fail.
bool isEightDigits(const QString& text) {
    if (text.size() != 8) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

// The variable is trimmed first; any value that is not eight digits falls back to
// kDefaultSellerNumber.
QString sellerNumber() {
    const QString configured = qEnvironmentVariable("QUORVANE_SELLER_NUMBER").trimmed();
    return isEightDigits(configured) ? configured : QString::fromLatin1(kDefaultSellerNumber);
}

// The origin is escaped and then followed by a fixed, already escaped path and query. The seller
// is inserted as given, which needs no escaping when it is digits.
QString soldItemsRedirect(const QString& tradeOrigin, const QString& seller) {
    // Everything but letters and digits escaped, "." and "_" included.
    return percentEncoded(tradeOrigin) +
           QStringLiteral("%2Ftrade%2Fitemlist%2Flist%5Fsold%5Fitems%2Ehtm%3F") +
           QStringLiteral(
               "%5Ffmt%2Eq%2E%5F0%2Eau%3DPAID%26%5Ffmt%2Eq%2E%5F0%2Ebizor%3D00%253A00%26pageNum%3D1"
               "%26action%3Ditemlist%252FQueryAction%26isArchive%3Dfalse%26user%5Ftype%3D1"
               "%26%5Ffmt%2Eq%2E%5F0%2Esh%3DAll%26order%3Ddesc%26%5Ffmt%2Eq%2E%5F0%2El%3DALL"
               "%26isOwnOfficialShop%3Dfalse%26event%5Fsubmit%5Fdo%5Fquery%3D1%26%5Ffmt%2Eq%2E%5F0%2Ec%3DALL"
               "%26fromTag%3Dtrue%26%5Ffmt%2Eq%2E%5F0%2Et%3DALL%26%5Ffmt%2Eq%2E%5F0%2Ebiz%3D00%253A00"
               "%26sellerNumID%3D") +
           seller + QStringLiteral("%26isArchiveDefault%3D0%26order%5Ftype%3DorderList");
}

// When no trade origin is configured, an empty page is returned without logging in.
QByteArray fetchSoldItems(core::library::SysutilLibrary& sysutil, const QString& loginId,
                          const QString& password) {
    const QString tradeOrigin = core::net::serviceOrigin(core::net::ServiceRole::Trade);
    if (tradeOrigin.isEmpty()) {
        return {};
    }
    return fetchAfterLogin(sysutil, loginId, password, soldItemsRedirect(tradeOrigin, sellerNumber()));
}

QString readingShopText(const QString& loginId) {
    return QStringLiteral("正在读取 ") + loginId +
           QStringLiteral(" 的店铺中买家已经付款的订单数据(含货到付款订单)... 请稍候...");
}

// count includes the list's search-box match, so it is reduced by one: count 5 and position 3 read
// as 4 orders, now downloading the third.
QString downloadingOrderText(const QString& loginId, int count, int position) {
    return QStringLiteral("正在下载 ") + loginId + QStringLiteral(" 的店铺订单，共有") +
           QString::number(count - 1) + QStringLiteral("条订单，正在下载第 ") + QString::number(position) +
           QStringLiteral(" 条");
}

QString downloadFinishedText() {
    return QStringLiteral("所有网店订单已经下载完成！");
}

QString downloadIncompleteText(const QStringList& failedShops) {
    return QStringLiteral("网店订单下载结束，以下网店的已付款订单未能读取：") +
           failedShops.join(QStringLiteral("、"));
}

// shop is the number of shops reached so far, which counts the one in progress when cancelling.
QString downloadCancelledText(int stored, int shop, int shops) {
    return QStringLiteral("已取消：已下载 %1 个新订单（店铺 %2/%3）").arg(stored).arg(shop).arg(shops);
}

QString downloadProblemsSummary(const QStringList& problems) {
    return QStringLiteral("以下网店或订单未能下载，请稍后重新下载或手动添加：\r\n") +
           problems.join(QStringLiteral("\r\n"));
}

QString orderProblem(const QString& orderNumber, const QString& message) {
    return QStringLiteral("订单编号为：") + orderNumber + QStringLiteral("：") + message;
}

QString secondMarketplaceWarning(const QString& loginId) {
    return QStringLiteral("识别拍拍网店订单必须在本机登陆，您正在下载的网店帐号为：") + loginId +
           QStringLiteral("请确认您已经在本机登陆了此QQ");
}

QString orderFailedMessage(const QString& orderNumber) {
    return QStringLiteral("订单编号为：") + orderNumber + QStringLiteral("的订单添加失败，请稍后手动添加");
}

QString listUnreadableMessage(const QString& loginId) {
    return QStringLiteral("未能读取网店 ") + loginId +
           QStringLiteral(" 的已付款订单列表：登录被拒绝或网络超时，请检查此网店的帐号和密码后重新下载");
}

QString expressionFailedMessage() {
    return QStringLiteral("创建表达式对象失败");
}

// A return of 0 from regularCreate means the expression was not built. Matches are numbered from
// 1, and group 1 is the digits after the label.
std::optional<QStringList> soldOrderNumbers(core::library::SysutilLibrary& sysutil, const QString& page) {
    if (sysutil.regularCreate(kOrderNumberPattern, true, true, true) == 0) {
        return std::nullopt;
    }
    // Recognising an order runs the spot library, which sets the same shared
    // expression again: every match is read out before the first order.
    const int count = sysutil.regularSearch(page);
    QStringList numbers;
    for (int i = 1; i <= count; ++i) {
        numbers << sysutil.regularSubText(i, 1);
    }
    return numbers;
}

// "000" and an empty number both count as no number; "0012" does not.
bool isNoOrderNumber(const QString& number) {
    // The numbers are digits only (the expression's group); long marketplace
    // numbers do not fit an integer, so zero is read digit by digit.
    for (const QChar c : number.trimmed()) {
        if (c != u'0') {
            return false;
        }
    }
    return true;
}

OrderDownload::OrderDownload(db::Database& db, core::library::SysutilLibrary& sysutil,
                             core::library::CompanionModules& companions, Prompts& prompts,
                             core::library::ModuleLibrary& spot,
                             const core::session::CurrentOperator& currentOperator, StatusSink status)
    : db_(db),
      sysutil_(sysutil),
      companions_(companions),
      prompts_(prompts),
      spot_(spot),
      currentOperator_(currentOperator),
      status_(std::move(status)) {}

void OrderDownload::downloadOrders() {
    // A run already in progress makes this a silent no-op, leaving its tally untouched.
    if (running_) {
        return;
    }
    // The tally is reset first; if the accounts cannot be read, the method returns with
    // accountsRead false, showing no status and no summary.
    tally_ = {};
    const std::optional<QList<db::DownloadAccount>> stored = db::CaptureRepository(db_).downloadAccounts();
    if (!stored) {
        return;
    }
    std::vector<ShopAccount> accounts;
    for (const db::DownloadAccount& account : *stored) {
        // When onlyShop_ is set, only the account with that login is downloaded; with no match,
        // shops is 0 and the loop does nothing.
        if (!onlyShop_.isEmpty() && account.loginId != onlyShop_) {
            continue;
        }
        accounts.push_back({account.loginId, account.type, account.encipheredPassword});
    }
    running_ = true;
    tally_.accountsRead = true;
    tally_.shops = static_cast<int>(accounts.size());
    core::library::SysutilLibrary& sysutil = sysutil_;
    QStringList& failedShops = tally_.failedShops;
    for (const ShopAccount& account : accounts) {
        // Checked before each shop, so a cancel waits for the current shop's order to finish.
        if (cancelRequested(cancelled_)) {
            tally_.cancelled = true;
            break;
        }
        ++tally_.shopsReached;
        step(account.loginId, 0, 0);
        status_(readingShopText(account.loginId));
        // Other account types only warn and load the companion module; they are never added to
        // failedShops.
        if (account.type == kFirstMarketplace) {
            // The plain password lives only for this request.
            QString password = sysutil.decrypt(account.encipheredPassword);
            const QString page = core::text::fromGbk(fetchSoldItems(sysutil, account.loginId, password));
            // The decrypted password is overwritten as soon as the page has been fetched.
            password.fill(QChar(u'\0'));
            password.clear();
            if (!processSoldList(account, page)) {
                failedShops << account.loginId;
            }
        } else {
            // ppsync reads the orders through the messenger logged in on
            // this desk: the operator is asked to see to that first.
            prompts_.warning(secondMarketplaceWarning(account.loginId));
            companions_.loadOrderSpot(currentOperator_.name);
        }
    }
    if (tally_.cancelled) {
        status_(downloadCancelledText(tally_.stored, tally_.shopsReached, tally_.shops));
    } else {
        status_(failedShops.isEmpty() ? downloadFinishedText() : downloadIncompleteText(failedShops));
    }
    running_ = false;
    // finish is called only when at least one shop was reached.
    if (tally_.shopsReached > 0 && progress_.finish) {
        progress_.finish();
    }
    showSummary();
}

void OrderDownload::step(const QString& loginId, int order, int orders) {
    if (progress_.step) {
        progress_.step({tally_.shopsReached, tally_.shops, loginId, order, orders});
    }
}

// A cancelled run always prompts, adding the problems if there are any; a finished run prompts
// only when there were problems, since each stored order has already prompted.
void OrderDownload::showSummary() {
    if (tally_.cancelled) {
        const QString text = downloadCancelledText(tally_.stored, tally_.shopsReached, tally_.shops);
        if (tally_.problems.isEmpty()) {
            prompts_.information(text);
        } else {
            prompts_.warning(text + QStringLiteral("\r\n") + downloadProblemsSummary(tally_.problems));
        }
    } else if (!tally_.problems.isEmpty()) {
        prompts_.warning(downloadProblemsSummary(tally_.problems));
    }
}

// Returns false only when the expression fails or the page has no match; a cancel partway through
// still returns true.
bool OrderDownload::processSoldList(const ShopAccount& shop, const QString& page) {
    const std::optional<QStringList> numbers = soldOrderNumbers(sysutil_, page);
    if (!numbers) {
        // The same for every shop: named once.
        if (!tally_.problems.contains(expressionFailedMessage())) {
            tally_.problems << expressionFailedMessage();
        }
        return false;
    }
    const int count = static_cast<int>(numbers->size());
    // Every list page carries the label of its search box: a page without
    // any is a refused login or a failed request, not an empty list.
    if (count == 0) {
        tally_.problems << listUnreadableMessage(shop.loginId);
        return false;
    }
    // The first match gets no step or status update, so progress counts count - 1 orders: with 5
    // matches, the third reports step 2 of 4.
    for (int i = 1; i <= count; ++i) {
        // Between two orders: the one before is stored or given up whole.
        if (cancelRequested(cancelled_)) {
            tally_.cancelled = true;
            break;
        }
        if (i > 1) {
            step(shop.loginId, i - 1, count - 1);
            status_(downloadingOrderText(shop.loginId, count, i));
        }
        downloadOrder(shop, numbers->at(i - 1));
    }
    return true;
}

// The draft starts as the current operator's, paid now, with the account chosen from the shop.
core::orders::OrderDraft OrderDownload::newDraft(const ShopAccount& shop) const {
    core::orders::OrderDraft draft;
    draft.service = currentOperator_.name;
    draft.payDate = QDateTime::currentDateTime();
    selectDraftAccount(draft, shop);
    // A paid order unless the page says otherwise.
    draft.typeEntry = 1;
    return draft;
}

void OrderDownload::downloadOrder(const ShopAccount& shop, const QString& number) {
    // The default source fetches the trade page for the number and supplies no lines of its own.
    downloadOrder(shop, number, kHtmlSource, [this, &shop](const QString& orderNumber) {
        return ListedPage{fetchTradePage(sysutil_, shop, orderNumber), {}};
    });
}

// Checks run in this order: no number, already stored, recognition, filled draft. Each early
// return leaves nothing in the database.
void OrderDownload::downloadOrder(const ShopAccount& shop, const QString& number, int formCode,
                                  const PageSource& source) {
    if (isNoOrderNumber(number)) {
        return;
    }
    // A number stored alone or inside a merged value is stored already.
    db::OrderEntryRepository repository(db_, lockTimeoutSeconds_);
    const std::optional<bool> stored = repository.holdsOrderNumber(number);
    // A failed lookup is counted as failed but adds no problem text.
    if (!stored) {
        ++tally_.failed;
        return;
    }
    if (*stored) {
        ++tally_.skipped;
        return;
    }
    core::orders::OrderDraft draft = newDraft(shop);
    draft.tOrder = number.trimmed();
    // A fresh spot wrapper is made for each order, since recognition resets the shared expression.
    core::library::SpotLibrary spot(spot_);
    const ListedPage page = source(draft.tOrder);
    const RecognisedOrder order = recognise(spot, formCode, page.text);
    // An unpaid page only warns; the order still goes on to be filled and stored.
    if (order.unpaid) {
        prompts_.warning(unpaidWarning());
    }
    order.applyTo(draft, {shop}, core::orders::entryTypeEntries(), true);
    if (!draft.isFilled()) {
        tally_.problems << orderFailedMessage(number);
        ++tally_.failed;
        return;
    }
    // Lines from the page source are used only when recognition found none.
    if (draft.lines.isEmpty()) {
        draft.lines = page.lines;
    }
    if (order.linesIncomplete) {
        // The order is stored without lines; the operator adds them by hand.
        tally_.problems << orderProblem(draft.tOrder, incompleteLinesWarning());
    }
    store(draft);
}

// Drives downloadOrder with a number list and page source supplied by the caller, in a one-shop
// run. A listProblem marks the shop failed, but the listed numbers are still downloaded.
void OrderDownload::downloadListedOrders(const ShopAccount& shop, const QStringList& numbers,
                                         const PageSource& source, const QString& listProblem) {
    if (running_) {
        return;
    }
    tally_ = {};
    running_ = true;
    tally_.accountsRead = true;
    tally_.shops = 1;
    tally_.shopsReached = 1;
    step(shop.loginId, 0, 0);
    status_(readingShopText(shop.loginId));
    if (!listProblem.isEmpty()) {
        tally_.failedShops << shop.loginId;
        tally_.problems << listProblem;
    }
    const int count = static_cast<int>(numbers.size());
    for (int i = 0; i < count; ++i) {
        if (cancelRequested(cancelled_)) {
            tally_.cancelled = true;
            break;
        }
        step(shop.loginId, i + 1, count);
        // The texts count the list's search label as position 1.
        status_(downloadingOrderText(shop.loginId, count + 1, i + 2));
        downloadOrder(shop, numbers.at(i), kCopiedText, source);
    }
    if (tally_.cancelled) {
        status_(downloadCancelledText(tally_.stored, tally_.shopsReached, tally_.shops));
    } else {
        status_(tally_.failedShops.isEmpty() ? downloadFinishedText()
                                             : downloadIncompleteText(tally_.failedShops));
    }
    running_ = false;
    // finish is always called here, since the one shop counts as reached.
    if (progress_.finish) {
        progress_.finish();
    }
    showSummary();
}

// A draft that fails checkDraft is counted as failed without reading pictures or touching the
// database.
void OrderDownload::store(core::orders::OrderDraft& draft) {
    if (const std::optional<core::orders::DraftProblem> problem =
            core::orders::checkDraft(draft, QStringLiteral("您尚未添加任何产品！"))) {
        tally_.problems << orderProblem(draft.tOrder, problem->message);
        ++tally_.failed;
        return;
    }
    core::orders::readPictures(draft, sysutil_);
    db::OrderEntryRepository repository(db_, lockTimeoutSeconds_);
    const db::InsertResult result =
        repository.insertDraft(draft, core::orders::storedPayDate(sysutil_, draft.payDate.date()));
    switch (result.outcome) {
        case db::SaveOutcome::Duplicate:
            ++tally_.failed;
            tally_.problems << orderProblem(
                draft.tOrder,
                QStringLiteral("此订单编号已存在，请重新添加(注：一个网店订单号只能添加一个订单)"));
            return;
        case db::SaveOutcome::Stored:
            ++tally_.stored;
            // Each stored order prompts on its own, so a long download shows one prompt per order.
            prompts_.information(QStringLiteral("订单添加成功！"));
            return;
        case db::SaveOutcome::Unknown:
            ++tally_.failed;
            // The write may have landed, so the message comes from saveOutcomeUnknownMessage for
            // this draft rather than asking for a plain retry.
            tally_.problems << orderProblem(draft.tOrder, core::orders::saveOutcomeUnknownMessage(draft));
            return;
        case db::SaveOutcome::Failed:
            // Failed, and any outcome not listed above, falls through to the shared failure count
            // and message below.
            break;
    }
    ++tally_.failed;
    tally_.problems << orderProblem(draft.tOrder, QStringLiteral("订单添加失败，请检查数据库连接与插入权限"));
}

}  // namespace quorvane::services
