#include "capture/recogniser.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>

#include "core/library/sysutil_library.h"
#include "core/text/gbk_text.h"
#include "services/marketplace_login.h"
#include "services/page_text.h"
#include "services/prompts.h"

namespace quorvane::capture {

using services::fetchTradeDetail;
using services::leadingNumber;
using services::leadingWholeNumber;
using services::plainDecimal;
using services::splitList;
using services::textBetween;
using services::textBetweenFromStart;
using services::withCrLf;

namespace {

// Marketplace markers and the texts of the order forms.
const QString kAlipay = QStringLiteral("支付宝");
const QString kTenpay = QStringLiteral("财付通");
const QString kGreeting = QStringLiteral("您好，");
const QString kExclamation = QStringLiteral("！");
const QString kGreetingEnd = QStringLiteral("！[退出]");
const QString kDeliveryLabel = QStringLiteral("收货地址：");
const QString kPaidLabel = QStringLiteral("付款时间：");
const QString kCashOnDelivery = QStringLiteral("买家已确认，等待卖家发货");
const QString kAmountLabel = QStringLiteral("应收款：");
const QString kSecondDeliveryLabel = QStringLiteral("收货信息：");
const QString kOrderNumberLabel = QStringLiteral("订单编号：");
const QString kTemporaryEntry = QStringLiteral("临时订单");
const QString kCashOnDeliveryEntry = QStringLiteral("货到付款");
const QString kUnpaidWarning =
    QStringLiteral("此订单未通过网店成功付款！现将自动录为临时订单，稍后请仔细确认再转正订单！");
const QString kAmountNote = QStringLiteral("为避免资金清算问题，请在运单上正确填写代收货款：");

QString emptyInputMessage(WindowKind kind) {
    return kind == WindowKind::Entry
               ? QStringLiteral("请先进入交易详情页面复制所有文字或添加订单编号再进行识别！")
               : QStringLiteral("请先进入交易详情页面复制所有文字或修改订单编号再进行识别！");
}

// Whether the form's window still exists; a form without a window always does.
class FormGuard {
  public:
    explicit FormGuard(RecognitionForm& form) : widget_(form.widget()), hadWidget_(widget_ != nullptr) {}
    bool alive() const { return !hadWidget_ || !widget_.isNull(); }

  private:
    QPointer<QWidget> widget_;
    bool hadWidget_;
};

void pause(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList paddedTo(QStringList list, qsizetype size) {
    while (list.size() < size) {
        list.append(QString());
    }
    return list;
}

// The run that waits for a module's callback, per window kind, and the
// receiver of the browser callback. The modules call back with plain function
// pointers, so these are the only way back to a window.
struct SecondMarketplaceTarget {
    Recogniser* recogniser = nullptr;
    RecognitionForm* form = nullptr;
};
std::array<SecondMarketplaceTarget, 2> secondMarketplaceTargets;
Recogniser* browserTarget = nullptr;

std::size_t kindIndex(WindowKind kind) {
    return kind == WindowKind::Entry ? 0 : 1;
}

void deliverSecondMarketplacePage(WindowKind kind, int form, const char* page) {
    const SecondMarketplaceTarget target = secondMarketplaceTargets[kindIndex(kind)];
    if (target.recogniser && target.form) {
        target.recogniser->recognise(*target.form, form, text::fromGbkResult(page));
    }
}

}  // namespace
}  // namespace quorvane::capture

extern "C" {
static void QUORVANE_CALL quorvaneEntrySecondMarketplacePage(int form, const char* page) {
    quorvane::capture::deliverSecondMarketplacePage(quorvane::capture::WindowKind::Entry, form, page);
}
static void QUORVANE_CALL quorvaneModificationSecondMarketplacePage(int form, const char* page) {
    quorvane::capture::deliverSecondMarketplacePage(quorvane::capture::WindowKind::Modification, form, page);
}
static void QUORVANE_CALL quorvaneBrowserOrder(const char* orderNumber) {
    if (quorvane::capture::browserTarget) {
        quorvane::capture::browserTarget->receiveBrowserOrder(
            quorvane::text::fromGbkResult(orderNumber).trimmed());
    }
}
}

namespace quorvane::capture {

RecognitionForm::~RecognitionForm() {
    for (SecondMarketplaceTarget& target : secondMarketplaceTargets) {
        if (target.form == this) {
            target = {};
        }
    }
}

QColor orderTypeColour([[maybe_unused]] WindowKind kind, int index) {
    // The colour values of the boxes: 255 red, 65280 green, 16777215 white.
    if (index == 0) {
        return QColor(255, 0, 0);
    }
    if (index == 2) {
        return QColor(0, 255, 0);
    }
    // Both windows paint every other entry white.
    return QColor(255, 255, 255);
}

namespace {

// Selects the first account that `matches`; false when none does.
template <typename Predicate>
bool selectFirstAccount(RecognitionForm& form, Predicate matches) {
    for (int i = 0; i < form.accountCount(); ++i) {
        if (matches(form.account(i))) {
            form.selectAccount(i);
            return true;
        }
    }
    return false;
}

}  // namespace

bool selectFirstAccountOfType(RecognitionForm& form, int type) {
    return selectFirstAccount(form, [type](const ShopAccount& account) { return account.type == type; });
}

bool selectAccountByLogin(RecognitionForm& form, const QString& loginId) {
    return selectFirstAccount(form,
                              [&loginId](const ShopAccount& account) { return account.loginId == loginId; });
}

bool selectOrderType(RecognitionForm& form, const QString& entry) {
    const qsizetype index = form.orderTypeEntries().indexOf(entry);
    if (index < 0) {
        return false;
    }
    form.setOrderTypeIndex(static_cast<int>(index));
    return true;
}

void distributeDeliveryBlock(RecognitionForm& form, const QString& block) {
    const QStringList pieces = block.split(QStringLiteral("，"));
    if (pieces.size() <= 3) {
        return;
    }
    form.setText(FormField::Name, pieces[0].trimmed());
    form.setText(FormField::Mobile, pieces[1].trimmed());
    form.setText(FormField::Telephone, pieces[2].trimmed());
    form.setText(FormField::Address, QString(pieces[3]).remove(u' '));
    if (pieces.size() > 4) {
        form.setText(FormField::Postcode, pieces[4].trimmed());
    }
}

Recogniser::Recogniser(library::SysutilLibrary& sysutil, library::ModuleLibrary& spot,
                       library::CompanionModules& companions)
    : sysutil_(sysutil), companions_(companions), spot_(spot) {}

Recogniser::~Recogniser() {
    for (SecondMarketplaceTarget& target : secondMarketplaceTargets) {
        if (target.recogniser == this) {
            target = {};
        }
    }
    if (browserTarget == this) {
        browserTarget = nullptr;
    }
}

void Recogniser::recogniseButton(RecognitionForm& form) {
    if (busy_.count(&form) != 0) {
        return;
    }
    form.hideProductPicker();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard ? clipboard->text() : QString();
    const QString number = form.text(FormField::OrderNumber).trimmed();
    if (copied.trimmed().isEmpty() && number.isEmpty()) {
        form.prompts().information(emptyInputMessage(form.windowKind()));
        return;
    }
    if (!number.isEmpty()) {
        // Second-marketplace order numbers carry a "-".
        if (form.windowKind() == WindowKind::Entry && number.contains(u'-')) {
            selectFirstAccountOfType(form, kSecondMarketplace);
        }
        recognise(form, kHtmlSource, QString());
        return;
    }
    // Copied text arrives with the platform's line ends; the recognition
    // library reads lines ending in CR LF.
    recognise(form, kCopiedText, withCrLf(copied));
}

void Recogniser::recognise(RecognitionForm& form, int formCode, const QString& page) {
    const FormGuard guard(form);
    QString text = page;
    if (formCode == kHtmlSource) {
        text.clear();
        const int selected = form.selectedAccount();
        const QString number = form.text(FormField::OrderNumber).trimmed();
        if (selected < 0 || selected >= form.accountCount() || number.isEmpty()) {
            return;
        }
        const ShopAccount account = form.account(selected);
        if (account.type == kFirstMarketplace) {
            busy_.insert(&form);
            text = fetchFirstMarketplacePage(form, account, number);
            busy_.erase(&form);
            // The fetch let the program's events run: the window may be gone.
            if (!guard.alive()) {
                return;
            }
        } else if (account.type == kSecondMarketplace) {
            loadOnlineSpot(form, number);
            return;
        } else {
            return;
        }
    }
    if (text.contains(kAlipay) && recogniseFirstMarketplace(form, formCode, text)) {
        return;
    }
    if (text.contains(kTenpay)) {
        recogniseSecondMarketplace(form, formCode, text);
    }
}

QString Recogniser::fetchFirstMarketplacePage(RecognitionForm&, const ShopAccount& account,
                                              const QString& orderNumber) {
    library::SysutilLibrary& sysutil = sysutil_;
    // The plain password lives only for this request.
    QString password = sysutil.decrypt(account.encipheredPassword);
    const QByteArray page = fetchTradeDetail(sysutil, account.loginId, password, orderNumber);
    password.fill(QChar(u'\0'));
    password.clear();
    return text::fromGbk(page);
}

void Recogniser::loadOnlineSpot(RecognitionForm& form, const QString& orderNumber) {
    // The page comes back later through this window kind's callback; a
    // missing ppsync.so is reported by the module loader and never calls back.
    const WindowKind kind = form.windowKind();
    secondMarketplaceTargets[kindIndex(kind)] = {this, &form};
    companions_.loadOnlineSpot(orderNumber, secondMarketplaceCallback(kind));
}

bool Recogniser::recogniseFirstMarketplace(RecognitionForm& form, int formCode, const QString& page) {
    // The shop account named in the greeting line, or the first shop of this
    // marketplace.
    if (!page.contains(kGreeting)) {
        selectFirstAccountOfType(form, kFirstMarketplace);
    } else {
        selectAccountByLogin(form, textBetweenFromStart(page, kGreeting, kExclamation));
    }
    if (!page.contains(kDeliveryLabel)) {
        return false;
    }

    if (page.contains(QStringLiteral("交易关闭")) || page.contains(QStringLiteral("等待买家付款"))) {
        form.prompts().warning(kUnpaidWarning);
        selectOrderType(form, kTemporaryEntry);
    }
    if (page.contains(kCashOnDelivery)) {
        selectOrderType(form, kCashOnDeliveryEntry);
        // Without the amount label there is no amount to ask the carrier for; a
        // 0 would tell the carrier to collect nothing.
        if (page.contains(kAmountLabel)) {
            const QString afterLabel = page.mid(page.indexOf(kAmountLabel) + kAmountLabel.size());
            const QString amount =
                formCode == kCopiedText
                    ? textBetween(afterLabel, QString(), QStringLiteral("元"))
                    : textBetween(afterLabel, QStringLiteral("<strong>"), QStringLiteral("</strong>"));
            form.setText(FormField::Notes,
                         kAmountNote + plainDecimal(leadingNumber(amount)) + QStringLiteral("元"));
        }
    }

    const QDateTime paid =
        page.contains(kPaidLabel) ? spot_.tbDate(formCode, page) : spot_.tbDate(kNow, page);
    if (paid.isValid()) {
        form.setDate(paid);
    }

    const QString shop = textBetween(page, kGreeting, kGreetingEnd).trimmed();
    if (!shop.isEmpty()) {
        selectAccountByLogin(form, shop);
    }

    form.setText(FormField::BuyerAccount, spot_.tbUser(formCode, page));
    form.setText(FormField::OrderNumber, spot_.tbOrder(formCode, page));
    distributeDeliveryBlock(form, spot_.tbAddress(formCode, page));

    const QString notes = spot_.tbNotes(formCode, page);
    const QString current = form.text(FormField::Notes);
    if (current.isEmpty()) {
        form.setText(FormField::Notes, notes);
    } else if (!notes.isEmpty()) {
        form.setText(FormField::Notes, current + QStringLiteral("\r\n") + notes);
    }

    if (form.windowKind() == WindowKind::Entry && formCode == kHtmlSource) {
        fillProductLines(form, page);
    }
    form.setOrderTypeColour(orderTypeColour(form.windowKind(), form.orderTypeIndex()));
    return true;
}

void Recogniser::recogniseSecondMarketplace(RecognitionForm& form, int formCode, const QString& page) {
    selectFirstAccountOfType(form, kSecondMarketplace);
    if (!page.contains(kSecondDeliveryLabel)) {
        return;
    }
    if (page.contains(QStringLiteral("订单状态：交易已关闭")) ||
        page.contains(QStringLiteral("订单状态：买家下单"))) {
        form.prompts().warning(kUnpaidWarning);
        selectOrderType(form, kTemporaryEntry);
    }
    if (page.contains(kCashOnDelivery)) {
        selectOrderType(form, kCashOnDeliveryEntry);
    }

    if (page.contains(kPaidLabel)) {
        const QDateTime paid = spot_.ppDate(formCode, page);
        if (paid.isValid()) {
            form.setDate(paid);
        }
    } else {
        form.setDate(QDateTime::currentDateTime());
    }

    // The shop's own number heads the order number.
    selectAccountByLogin(form, textBetween(page, kOrderNumberLabel, QStringLiteral("-")));
    form.setText(FormField::BuyerAccount, spot_.ppUser(formCode, page));
    const QString number = spot_.ppOrder(formCode, page);
    form.setText(FormField::OrderNumber, number);
    const qsizetype dash = number.indexOf(u'-');
    if (dash >= 0) {
        selectAccountByLogin(form, number.left(dash));
    }
    distributeDeliveryBlock(form, spot_.ppAddress(formCode, page));
    form.setOrderTypeColour(orderTypeColour(form.windowKind(), form.orderTypeIndex()));
}

void Recogniser::fillProductLines(RecognitionForm& form, const QString& page) {
    const QStringList pictures = splitList(spot_.tbImages(page));
    const QStringList titles = splitList(spot_.tbProduct(page));
    const QStringList sizes = paddedTo(splitList(spot_.tbSize(page)), titles.size());
    const QStringList colours = paddedTo(splitList(spot_.tbColor(page)), titles.size());
    const QStringList prices = splitList(spot_.tbPrice(page));
    const QStringList quantities = splitList(spot_.tbAmount(page));
    const QStringList discounts = paddedTo(splitList(spot_.tbCheap(page)), titles.size());

    // The picture sources: none for the lines already there, then the page's
    // pictures, one per new line.
    const int existing = form.lineCount();
    QStringList sources = paddedTo(QStringList(), existing) + pictures;

    for (qsizetype j = 0; j < titles.size(); ++j) {
        LineCells cells;
        cells[0] = QString::number(j + 1);
        cells[1] = titles[j];
        cells[2] = sizes[j];
        cells[3] = colours[j];
        // A page may lack the price or quantity of a line: those cells stay
        // empty, and so does the total.
        const bool priced = j < prices.size();
        const bool counted = j < quantities.size();
        cells[4] = priced ? prices[j] : QString();
        cells[5] = counted ? quantities[j] : QString();
        cells[6] = discounts[j];
        if (priced && counted) {
            cells[7] = plainDecimal(leadingNumber(prices[j]) *
                                    static_cast<double>(leadingWholeNumber(quantities[j])));
        }
        form.appendLine(cells, QStringLiteral("0"), QStringLiteral("0"));
    }
    // One picture source per grid row, so that every later line keeps its own.
    sources = paddedTo(sources, existing + titles.size()).mid(0, existing + titles.size());
    form.setPictureSources(sources);
}

bool Recogniser::isFilled(RecognitionForm& form) {
    return !form.text(FormField::Name).isEmpty() || !form.text(FormField::Address).isEmpty() ||
           form.lineCount() > 0;
}

bool Recogniser::waitForFilledForm(RecognitionForm& form, int pauses, int pauseMs) {
    const FormGuard guard(form);
    for (int i = 0;; ++i) {
        if (!guard.alive()) {
            return false;
        }
        if (isFilled(form)) {
            return true;
        }
        if (i >= pauses) {
            return false;
        }
        pause(pauseMs);
    }
}

void Recogniser::receiveBrowserOrder(const QString& orderNumber) {
    if (!opener_) {
        return;
    }
    RecognitionForm* form = opener_();
    if (!form) {
        return;
    }
    const FormGuard guard(*form);
    form->setWindowEnabled(false);
    form->setText(FormField::OrderNumber, orderNumber);
    recogniseButton(*form);
    const bool filled = guard.alive() && waitForFilledForm(*form);
    if (!guard.alive()) {
        return;
    }
    if (filled) {
        form->setWindowEnabled(true);
        form->bringToFront();
        return;
    }
    form->prompts().warning(QStringLiteral("由于网络超时，订单号：") + orderNumber +
                            QStringLiteral("添加失败，请稍后手动添加"));
    if (guard.alive()) {
        form->closeWindow();
    }
}

void Recogniser::setEntryWindowOpener(EntryWindowOpener opener) {
    opener_ = std::move(opener);
    browserTarget = this;
}

BrowserCallback Recogniser::browserCallback() {
    return &quorvaneBrowserOrder;
}

SecondMarketplaceCallback Recogniser::secondMarketplaceCallback(WindowKind kind) {
    return kind == WindowKind::Entry ? &quorvaneEntrySecondMarketplacePage
                                     : &quorvaneModificationSecondMarketplacePage;
}

}  // namespace quorvane::capture
