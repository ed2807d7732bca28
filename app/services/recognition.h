// Recognition of a marketplace trade page as a value: recognise() reads every
// field of the page through the spot library once and returns what the page
// says; RecognisedOrder::applyTo() puts that into an order draft the way the
// order windows take it (the shop accounts chosen in order, the order type by
// its entry text, the notes appended, the lines only where they are taken).
// No window, no prompt, no network: the fetch of a page and the warning about
// unpaid trades belong to the callers.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/orders/order_draft.h"

namespace quorvane::core::library {
class SpotLibrary;
}

namespace quorvane::services {

// Form codes of a page.
inline constexpr int kCopiedText = 0;
inline constexpr int kHtmlSource = 1;
inline constexpr int kNow = 2;

// Marketplace type of a shop account (account.type).
inline constexpr int kFirstMarketplace = 0;
inline constexpr int kSecondMarketplace = 1;

// One shop account of the order windows' source box (login_id), its type and
// its enciphered login_pass.
struct ShopAccount {
    QString loginId;
    int type = kFirstMarketplace;
    QString encipheredPassword;
};

// The account a draft names: the first with its login and type, else the
// first with its login; -1 when none has it.
int draftAccountIndex(const QList<ShopAccount>& accounts, const core::orders::OrderDraft& draft);
// Makes the account at this index the draft's shop account.
void selectDraftAccount(core::orders::OrderDraft& draft, const ShopAccount& account);

struct RecognisedOrder {
    // A shop account to choose: the first of a type, or the one with a login.
    struct AccountChoice {
        int type = -1;  // by type when >= 0, else by login
        QString loginId;
    };
    struct Delivery {
        QString name;
        QString mobile;
        QString tel;
        QString address;
        std::optional<QString> zip;
    };

    // The choices in page order; each that matches an account replaces the
    // selection, one that matches none leaves it.
    QList<AccountChoice> accounts;
    // The page is of a trade that is closed or not paid: the operator is
    // warned and the order becomes a temporary one.
    bool unpaid = false;
    // Order-type entries to select, in order; an entry the box lacks is skipped.
    QStringList typeEntries;
    // The cash-on-delivery note that replaces the notes.
    std::optional<QString> collectNote;
    std::optional<QDateTime> payDate;
    std::optional<QString> buyer;
    std::optional<QString> orderNumber;
    std::optional<Delivery> delivery;
    // The buyer's message, appended to the notes.
    QString notes;
    // The product lines of a fetched first-marketplace page (free text, each
    // with its picture address), numbered from 1; none read from other pages.
    std::optional<QList<core::orders::DraftLine>> lines;
    // The page's product lines could not be read fully (a search stopped at
    // its budget): no lines are taken rather than lines whose values belong to
    // other items, and the operator is told to enter them.
    bool linesIncomplete = false;
    // The page's delivery label was found: the form was filled (and the type
    // box is painted anew).
    bool filled = false;

    // Nothing recognised: a page of neither marketplace.
    bool isEmpty() const;

    // Puts the recognised values into a draft. typeBoxEntries are the entries
    // of the window's order-type (or status) box; takeLines is false for the
    // modification window, which leaves its lines alone. Taken lines are
    // appended and the picture sources of the lines already there dropped.
    void applyTo(core::orders::OrderDraft& draft, const QList<ShopAccount>& shopAccounts,
                 const QStringList& typeBoxEntries, bool takeLines) const;
};

// The warning shown when a recognised trade is not paid.
QString unpaidWarning();
// The warning shown when the product lines of a page could not be read fully.
QString incompleteLinesWarning();

// Reads a trade page: form code 0 for copied text, 1 for the HTML source.

RecognisedOrder recognise(core::library::SpotLibrary& spot, int formCode, const QString& page);

}  // namespace quorvane::services
