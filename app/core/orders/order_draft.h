// An order as the entry and modification windows hold it while it is entered
// or changed, and as the online download builds it: the order fields and its
// lines, each line with its catalogue ids, its grid cells and its picture.
// The checks that run before a draft is stored, and the conversion of a draft
// into the values the order statements bind, work on the draft alone.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace quorvane::core::library {
class SysutilLibrary;
}

namespace quorvane::core::orders {

// Which of the two order windows a draft belongs to.
enum class WindowKind { Entry, Modification };

// The cells of a row of the lines grid: 0 number, 1 name, 2 spec, 3 colour,
// 4 price, 5 quantity, 6 discount, 7 total.
using LineCells = std::array<QString, 8>;

// Colour values (blue-green-red) of the order-type and status boxes.
inline constexpr int kRedColour = 255;
inline constexpr int kWhiteColour = 16777215;
inline constexpr int kGreenColour = 65280;
// The background of the order-type box (entry window) and of the status box
// (modification window) for its selected entry: entry 0 red, entry 2 green,
// any other white.
int orderTypeColour(int entry);

struct DraftLine {
    // The order_product id of a line that was stored when the draft was
    // loaded; empty for a new line.
    QString storedLineId;
    // The product id the stored line had when it was loaded ("0" for none).
    QString storedProductId = QStringLiteral("0");
    // "0" for a free-text line; the variant id "0" when there is none.
    QString productId = QStringLiteral("0");
    QString variantId = QStringLiteral("0");
    LineCells cells;
    // A free-text line's product code as typed in the code box (empty for
    // none); catalogue lines take their code from the catalogue.
    QString code;
    // A catalogue line whose colour the operator left open ("无要求"): its
    // variant was picked for it, and its colour cell says so ("无要求→黑色").
    bool anyColour = false;
    // Empty, a local file path, or an address beginning with "http".
    QString pictureSource;
    // The bytes of the picture source, once read for storing (empty when the
    // source could not be read).
    std::optional<QByteArray> picture;

    bool isCatalogue() const;
    bool isStored() const { return !storedLineId.isEmpty(); }
};

struct OrderDraft {
    QString service;  // the operator who took the order
    QDateTime payDate;
    QString account;  // the shop account's login_id
    QString plat;     // its type
    // The selected entry of the order-type box (entry window: 0 temporary,
    // 1 paid, 2 cash on delivery) or of the status box (modification window).
    int typeEntry = 1;
    QString user;
    QString tOrder;
    QString name;
    QString tel;
    QString mobile;
    QString zip;
    QString address;
    QString notes;
    QList<DraftLine> lines;

    // Filled by recognition: a name, an address or a line.
    bool isFilled() const;
};

// The fields of an order, to name the box a problem belongs to.
enum class OrderField { Account, Plat, Name, Tel, Mobile, Address, Zip, User, TOrder, Service, Notes };

// What keeps a draft from being stored, with the place to show it.
struct DraftProblem {
    enum class Place {
        NoLine,  // the product code box
        Field,   // the box of `field`
        Line,    // cell `column` of line `line`
    };
    Place place = Place::NoLine;
    QString message;
    OrderField field = OrderField::Name;
    int line = -1;
    int column = 0;
};

// The checks before a draft is stored, in this order: a line at all (else
// noLineMessage), the delivery data ("收货信息不完整": name, address, then mobile
// or telephone), what the order columns can hold, what each line's columns
// can hold.
std::optional<DraftProblem> checkDraft(const OrderDraft& draft, const QString& noLineMessage);

// The pay date as an order stores it: the day with the time of saving.
QString storedPayDate(core::library::SysutilLibrary& sysutil, const QDate& day);
// The pay date a modified order stores. Saving an order is no payment: while
// the date box still shows the stored date the stored payment time stays as
// it is, and a date the operator changed keeps the stored time of day. Nothing
// without a stored payment time (the time of saving is taken then).
std::optional<QString> keptPayDate(const QDateTime& stored, const QDate& shown);
// The bytes of a picture source: fetched when it begins with "http", else
// read from the file; empty when it cannot be read.
QByteArray pictureBytes(core::library::SysutilLibrary& sysutil, const QString& source);
// Reads the pictures of the draft's free-text lines for storing.
void readPictures(OrderDraft& draft, core::library::SysutilLibrary& sysutil);

}  // namespace quorvane::core::orders
