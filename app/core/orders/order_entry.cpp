/*
 * Checks and converts order data for storing. Each text field and line cell is measured against
 * what its column can hold, and typed prices, quantities and discounts are read as cents and
 * counts through amounts.h. The results become the OrderFields and LineWrite values a save binds.
 * It also holds the order windows' quantity steps, the "|"-joined platform order numbers and the
 * mapping between a stored status and the modification window's status box. checkLineCells and
 * lineWrite both pass cells through cellsToStore, so the length check covers the text that is
 * later written.
 */
#include "core/orders/order_entry.h"

#include "core/orders/amounts.h"
#include "core/orders/order_numbers.h"
#include "core/orders/order_status.h"
#include "core/text/gbk_text.h"

namespace quorvane::core::orders {
namespace {

// What a column holds: GBK text or ASCII only, and at most so many
// characters (bytes for a TEXT column).
struct Column {
    const char* label;
    bool asciiOnly;
    int length;
    bool lengthInBytes = false;
};

std::optional<QString> columnProblem(const QString& value, const Column& column, const QString& prefix) {
    const QString label = prefix + QString::fromUtf8(column.label);
    // The checks run in this order, so a column reports unstorable characters before it reports
    // its length.
    if (column.asciiOnly && !core::text::isAscii(value)) {
        return label + QStringLiteral("只能填写英文字母、数字和符号！");
    }
    if (!column.asciiOnly && !core::text::isGbkRepresentable(value)) {
        return label + QStringLiteral("中含有无法保存的字符，请修改！");
    }
    if (column.lengthInBytes) {
        if (core::text::gbkLength(value) > column.length) {
            return label + QStringLiteral("太长，最多只能输入%1个字节！").arg(column.length);
        }
    } else if (value.size() > column.length) {
        return label + QStringLiteral("太长，最多只能输入%1个字符！").arg(column.length);
    }
    return std::nullopt;
}

}  // namespace

QString lineTotalText(const QString& price, const QString& quantity) {
    const NumberEntry priceEntry = enteredNumber(NumberKind::Money, price);
    const NumberEntry quantityEntry = enteredNumber(NumberKind::Quantity, quantity);
    if (!priceEntry.accepted() || !quantityEntry.accepted()) {
        return QString();
    }
    // Both values are whole units, so the product is exact: "12.5" × "3" is 1250 × 3 = 3750 cents,
    // written "37.5". If either is refused, the text is empty.
    return centsText(priceEntry.units * quantityEntry.units);
}

OrderAmounts orderAmounts(const QList<DraftLine>& lines) {
    OrderAmounts sums;
    for (const DraftLine& line : lines) {
        // LineTexts takes price, quantity, total and then discount, so the grid's cells go in as
        // 4, 5, 7, 6.
        sums.add(lineAmounts({line.cells[4], line.cells[5], line.cells[7], line.cells[6]}));
    }
    return sums;
}

QString amountDueText(const QString& price, const QString& quantity, const QString& discount) {
    const NumberEntry priceEntry = enteredNumber(NumberKind::Money, price);
    const NumberEntry quantityEntry = enteredNumber(NumberKind::Quantity, quantity);
    // A blank discount is read as "0". Price 10, quantity 2 and discount 3.5 give 2000 − 350 =
    // 1650 cents, "16.5".
    const NumberEntry discountEntry = discount.trimmed().isEmpty()
                                          ? enteredNumber(NumberKind::Money, QStringLiteral("0"))
                                          : enteredNumber(NumberKind::Money, discount);
    if (!priceEntry.accepted() || !quantityEntry.accepted() || !discountEntry.accepted()) {
        return QString();
    }
    return centsText(priceEntry.units * quantityEntry.units - discountEntry.units);
}

QString raisedQuantity(const QString& quantity) {
    return QString::number(parseQuantity(quantity) + 1);
}

QString loweredQuantity(const QString& quantity) {
    const long long value = parseQuantity(quantity);
    // For any value below 2 the text is returned unchanged, so the step down stops at 1.
    return value >= 2 ? QString::number(value - 1) : quantity;
}

QString withOrderNumber(const QString& box, const QString& answer) {
    const QString number = answer.trimmed();
    if (number.isEmpty()) {
        return box;
    }
    // Numbers are joined with "|": box "A1" and answer " B2 " give "A1|B2". A blank answer leaves
    // the box as it was.
    return box.isEmpty() ? number : box + QLatin1Char('|') + number;
}

bool needsDuplicateCheck(const QString& numbers) {
    return !numbers.trimmed().isEmpty();
}

QStringList orderNumberPieces(const QString& numbers) {
    QStringList pieces;
    for (const QString& piece : numbers.split(u'|')) {
        if (!piece.trimmed().isEmpty()) {
            pieces << piece.trimmed();
        }
    }
    return pieces;
}

ModificationStatusList modificationStatusList(int loadedStatus) {
    ModificationStatusList list;
    // A status outside 1…8 shows the full eight-entry list with entry 0 selected, and savedStatus
    // then stores the chosen entry itself.
    if (loadedStatus < 1 || loadedStatus > 8) {
        list.entries = modificationEntries();
        list.selected = 0;
        list.eightEntries = true;
        return list;
    }
    list.eightEntries = false;
    // Odd statuses belong to the online-payment chain and even ones to the cash-on-delivery chain.
    // The selected entry is the status halved and rounded up: 1→1, 7→4, 2→1, 8→4.
    if (loadedStatus % 2 == 1) {
        list.entries = modificationChainEntries(StatusChain::OnlinePayment);
        list.selected = (loadedStatus + 1) / 2;
    } else {
        list.entries = modificationChainEntries(StatusChain::CashOnDelivery);
        list.selected = loadedStatus / 2;
    }
    return list;
}

int savedStatus(int loadedStatus, bool eightEntries, int entry) {
    if (eightEntries || entry <= 0) {
        return std::max(0, entry);
    }
    // This reverses modificationStatusList and keeps the loaded chain: loaded 3 with entry 4 saves
    // 2·4−1 = 7, and loaded 6 with entry 4 saves 8. An entry of 0 or below saves as 0.
    return loadedStatus % 2 == 1 ? 2 * entry - 1 : 2 * entry;
}

std::optional<FieldProblem> checkOrderFields(const OrderFields& f) {
    // The table order decides which problem is reported when several fields fail: the service is
    // checked first and the notes last. The notes are measured in GBK bytes up to 65535, and the
    // pay date and status are not checked at all.
    const struct {
        OrderField field;
        const QString& value;
        Column column;
    } checks[] = {
        {OrderField::Service, f.service, {"接单客服", false, 50}},
        {OrderField::Account, f.account, {"订单来源", false, 50}},
        {OrderField::Plat, f.plat, {"订单来源的类型", false, 50}},
        {OrderField::User, f.user, {"客户帐号", false, 50}},
        {OrderField::TOrder, f.tOrder, {"订单编号", true, 50}},
        {OrderField::Name, f.name, {"客户姓名", false, 50}},
        {OrderField::Tel, f.tel, {"联系电话", true, 50}},
        {OrderField::Mobile, f.mobile, {"手机号码", true, 50}},
        {OrderField::Zip, f.zip, {"邮编", false, 6}},
        {OrderField::Address, f.address, {"收货地址", false, 255}},
        {OrderField::Notes, f.notes, {"订单备注", false, 65535, true}},
    };
    for (const auto& check : checks) {
        if (std::optional<QString> message = columnProblem(check.value, check.column, QString())) {
            return FieldProblem{check.field, *message};
        }
    }
    return std::nullopt;
}

namespace {

// The typed numbers of a line: price, quantity and discount (an empty
// discount is none).
struct LineNumbers {
    NumberEntry price;
    NumberEntry quantity;
    NumberEntry discount;
};

LineNumbers lineNumbers(const LineCells& cells);

// Whether a number cell holds digits and a point only, as stored numbers do.
bool isPlainNumberText(const QString& text) {
    // An empty text passes, and so do several points, because only the characters are looked at,
    // not whether they form a valid number.
    for (const QChar c : text) {
        if (c != QLatin1Char('.') && (c.unicode() < '0' || c.unicode() > '9')) {
            return false;
        }
    }
    return true;
}

// The cells as a save stores them: a price, quantity or discount written
// with more than digits and a point ("¥12", " 3 ") as its plain text, a total
// that is no valid amount (an older desk's) as price × quantity; plain texts
// stay as they are, so a save changes nothing the operator did not change.
LineCells cellsToStore(const LineCells& cells) {
    LineCells stored = cells;
    const LineNumbers numbers = lineNumbers(cells);
    const NumberEntry* entries[3] = {&numbers.price, &numbers.quantity, &numbers.discount};
    for (int column = 4; column < 7; ++column) {
        QString& text = stored[static_cast<size_t>(column)];
        // Only a non-empty, non-plain, accepted text is rewritten: " 3 " becomes "3" and "¥12"
        // becomes "12". "12.50" and a refused text stay as typed.
        if (!text.isEmpty() && !isPlainNumberText(text) && entries[column - 4]->accepted()) {
            text = entries[column - 4]->stored;
        }
    }
    // An empty total also reads as wrong, because storedMoney is called without emptyIsZero, so it
    // is recomputed. The result is empty when the price or quantity is refused.
    if (storedMoney(cells[7]).wrong) {
        stored[7] = lineTotalText(cells[4], cells[5]);
    }
    return stored;
}

LineNumbers lineNumbers(const LineCells& cells) {
    LineNumbers numbers;
    numbers.price = enteredNumber(NumberKind::Money, cells[4]);
    numbers.quantity = enteredNumber(NumberKind::Quantity, cells[5]);
    numbers.discount =
        enteredNumber(NumberKind::Money, cells[6].trimmed().isEmpty() ? QStringLiteral("0") : cells[6]);
    return numbers;
}

}  // namespace

std::optional<CellProblem> checkLineCells(const LineCells& cells, bool catalogueLine, int lineNumber) {
    const Column columns[8] = {
        {"序号", false, 0},      {"产品名称", false, 255}, {"规格", false, 255},   {"颜色", false, 255},
        {"销售价格", false, 10}, {"数量", true, 5},        {"优惠金额", true, 10}, {"总金额", true, 10},
    };
    const QString prefix = lineNumber > 0 ? QStringLiteral("第%1个产品的").arg(lineNumber) : QString();
    for (int column = 1; column < 4; ++column) {
        // A catalogue line takes its name and colour from the catalogue.
        if (catalogueLine && (column == 1 || column == 3)) {
            continue;
        }
        if (std::optional<QString> message =
                columnProblem(cells[static_cast<size_t>(column)], columns[column], prefix)) {
            return CellProblem{column, *message};
        }
    }
    // Price, quantity and discount are numbers (the total is computed from
    // them); each must also fit its column.
    const LineNumbers numbers = lineNumbers(cells);
    const NumberEntry* entries[3] = {&numbers.price, &numbers.quantity, &numbers.discount};
    for (int column = 4; column < 7; ++column) {
        const NumberEntry& entry = *entries[column - 4];
        if (!entry.accepted()) {
            // The message reads prefix, field name, "：" and the problem, for example "第2个产品的数量：…".
            // Only the first refused number of price, quantity and discount is reported.
            return CellProblem{column,
                               prefix + numberMessage(QString::fromUtf8(columns[column].label), entry)};
        }
    }
    // Lengths are measured on the texts cellsToStore will write, so "¥12" counts as "12" and a
    // wrong total as its recomputed value.
    const LineCells stored = cellsToStore(cells);
    for (int column = 4; column < 8; ++column) {
        if (std::optional<QString> message =
                columnProblem(stored[static_cast<size_t>(column)], columns[column], prefix)) {
            return CellProblem{column, *message};
        }
    }
    // A discount larger than its line would make the amount due negative.
    const long long lineCents = numbers.price.units * numbers.quantity.units;
    // A discount equal to the line is allowed, leaving 0 due. For price 10 and quantity 2 the line
    // is 2000 cents, so 20 passes and 25 is refused with a message naming "20".
    if (numbers.discount.units > lineCents) {
        return CellProblem{6, prefix + QStringLiteral("优惠金额：“") + cells[6].trimmed() +
                                  QStringLiteral("”大于产品金额 ") + centsText(lineCents) +
                                  QStringLiteral("（销售价格×数量），应付金额不能为负数")};
    }
    return std::nullopt;
}

LineCells storedLineCells(const LineCells& cells) {
    const LineNumbers numbers = lineNumbers(cells);
    // If any number is refused, the cells come back untouched. Otherwise, unlike cellsToStore,
    // every number is rewritten in its plain form ("12.50" becomes "12.5"), a blank discount stays
    // empty, and the total is recomputed.
    if (!numbers.price.accepted() || !numbers.quantity.accepted() || !numbers.discount.accepted()) {
        return cells;
    }
    LineCells stored = cells;
    stored[4] = numbers.price.stored;
    stored[5] = numbers.quantity.stored;
    stored[6] = cells[6].trimmed().isEmpty() ? QString() : numbers.discount.stored;
    stored[7] = centsText(numbers.price.units * numbers.quantity.units);
    return stored;
}

bool isCatalogueLine(const LineWrite& line) {
    return parseQuantity(line.productId) != 0;
}

QString saveOutcomeUnknownMessage(const OrderDraft& draft) {
    const QString which = draft.tOrder.isEmpty() ? QStringLiteral("收货人为“%1”的订单").arg(draft.name)
                                                 : QStringLiteral("订单编号为 %1 的订单").arg(draft.tOrder);
    return QStringLiteral(
               "与数据库的连接在保存时中断，无法确认%1是否已经保存。\r\n"
               "请在数据库恢复后在订单列表中查找这个订单：找不到再重新保存，已有则不要重复保存。")
        .arg(which);
}

// The pay date and status come from the caller, since the draft holds the pay date as a QDateTime
// and only the box entry, not the status.
OrderFields orderFields(const OrderDraft& draft, const QString& payDate, int status) {
    OrderFields f;
    f.payDate = payDate;
    f.account = draft.account;
    f.plat = draft.plat;
    f.name = draft.name;
    f.tel = draft.tel;
    f.mobile = draft.mobile;
    f.address = draft.address;
    f.zip = draft.zip;
    f.user = draft.user;
    f.tOrder = draft.tOrder;
    f.service = draft.service;
    f.notes = draft.notes;
    f.status = status;
    return f;
}

LineWrite lineWrite(const DraftLine& line) {
    LineWrite write;
    write.productId = line.productId;
    write.variantId = line.variantId;
    write.cells = cellsToStore(line.cells);
    write.storedLineId = line.storedLineId;
    // anyColour is kept for catalogue lines only, while the code, picture and unlinking apply to
    // free-text lines only.
    write.anyColour = line.isCatalogue() && line.anyColour;
    if (!line.isCatalogue()) {
        write.code = line.code.trimmed();
        write.hasPicture = !line.pictureSource.isEmpty();
        // A picture readPictures did not read is written as empty bytes, while hasPicture still
        // says whether a source was set.
        write.picture = line.picture.value_or(QByteArray());
        // unlinked marks a stored line that had a product when it was loaded and is now free text.
        write.unlinked = line.isStored() && parseQuantity(line.storedProductId) != 0;
    }
    return write;
}

}  // namespace quorvane::core::orders
