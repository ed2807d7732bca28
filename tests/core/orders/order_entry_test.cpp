// The window-free rules of the order entry and modification windows.
#include <gtest/gtest.h>

#include "core/orders/order_entry.h"
#include "core/orders/order_numbers.h"
#include "support/qt_printers.h"

namespace quorvane::core::orders {
namespace {

// Each row gives a typed price, quantity and discount with the expected line total and amount due.
// For example, "0.1" × 3 gives "0.3", and less "0.2" that leaves "0.1", which is exact because the
// sums run in cents. An empty discount counts as none, so "12.5" × 2 leaves 25 due. A fractional
// quantity ("3.7") or a negative one ("-2") empties both boxes. A negative discount ("-5") keeps
// the total of 10 but empties the amount due.
TEST(OrderEntryRules, LineAmountsFollowTheTypedNumbers) {
    // The line total and the amount-due box are computed in cents from the
    // typed numbers; while one of them is no valid number they stay empty.
    const struct {
        // These are the price, quantity and discount as typed, then the expected total and
        // amount-due texts. An empty text means the box stays blank.
        QString price, quantity, discount, total, due;
    } cases[] = {
        {"10", "3", "5", "30", "25"},      {"12.5", "2", "", "25", "25"}, {"abc", "3", "1", "", ""},
        {"9.9", "3.7", "0.7", "", ""},     {"12.5元", "两", "", "", ""},  {"0.1", "3", "0.2", "0.3", "0.1"},
        {"19.9", "3", "", "59.7", "59.7"}, {"16", "-2", "", "", ""},      {"10", "1", "-5", "10", ""},
    };
    // The price is streamed so that a failing check names its row.
    for (const auto& c : cases) {
        EXPECT_EQ(lineTotalText(c.price, c.quantity), c.total) << c.price.toStdString();
        EXPECT_EQ(amountDueText(c.price, c.quantity, c.discount), c.due) << c.price.toStdString();
    }
    // The spinner raises by one and lowers only while the quantity is 2 or more.
    EXPECT_EQ(raisedQuantity("1"), "2");
    // A quantity that is not a number is raised as if it were 0, giving "1".
    EXPECT_EQ(raisedQuantity("abc"), "1");
    EXPECT_EQ(loweredQuantity("2"), "1");
    EXPECT_EQ(loweredQuantity("1"), "1");
    // Below 2 the quantity comes back unchanged, so "0" stays "0".
    EXPECT_EQ(loweredQuantity("0"), "0");
}

// withOrderNumber trims the new number and appends it after "|", with no separator when the field
// was empty. A blank new number leaves the field as it was. Only a non-blank number asks for a
// duplicate check.
TEST(OrderEntryRules, OrderNumbersAndTheDuplicateCheck) {
    EXPECT_EQ(withOrderNumber("", "  111 "), "111");
    EXPECT_EQ(withOrderNumber("111", "222"), "111|222");
    EXPECT_EQ(withOrderNumber("111", "   "), "111");
    EXPECT_FALSE(needsDuplicateCheck(""));
    EXPECT_FALSE(needsDuplicateCheck("  "));
    EXPECT_TRUE(needsDuplicateCheck("222"));
}

TEST(OrderEntryRules, StatusListsAndTheStatusTheySave) {
    // A temporary order (status 0) gets the full eight-entry list with its own entry, index 0,
    // selected.
    const ModificationStatusList temporary = modificationStatusList(0);
    EXPECT_TRUE(temporary.eightEntries);
    EXPECT_EQ(temporary.entries, (QStringList{"临时订单", "买家付款", "货到付款", "卖家发货", "物流代收",
                                              "确认付款", "物流回款", "我已评价"}));
    EXPECT_EQ(temporary.selected, 0);

    // Status 4 gets the five-entry list below. Its selected value is the index of the entry naming
    // the loaded status in that list, not the status number itself.
    const ModificationStatusList cod = modificationStatusList(4);
    EXPECT_FALSE(cod.eightEntries);
    EXPECT_EQ(cod.entries, (QStringList{"临时订单", "货到付款", "物流代收", "物流回款", "我已评价"}));
    EXPECT_EQ(cod.entries[cod.selected], "物流代收");
    const ModificationStatusList online = modificationStatusList(7);
    EXPECT_EQ(online.entries, (QStringList{"临时订单", "买家付款", "卖家发货", "确认付款", "我已评价"}));
    EXPECT_EQ(online.entries[online.selected], "我已评价");
    // A status past the last entry falls back to the full eight-entry list.
    EXPECT_TRUE(modificationStatusList(9).eightEntries);

    // loaded status, eight entries, entry -> saved status
    const int cases[][4] = {{4, 0, 3, 6}, {4, 0, 0, 0}, {4, 0, 4, 8}, {1, 0, 2, 3}, {7, 0, 4, 7},
                            {0, 1, 7, 7}, {0, 1, 0, 0}, {3, 0, 1, 1}, {8, 0, 1, 2}};
    // Each row gives the loaded status, the eight-entry flag, the chosen entry and the expected
    // saved status. For example, loaded status 4 shows the five cash-on-delivery entries. Entry 3
    // there is "物流回款", which stands at index 6 of the eight-entry list, so 6 is saved. Loaded
    // status 1 with entry 2, "卖家发货", saves 3. With the eight-entry list the entry index is the
    // status itself, as {0, 1, 7, 7} shows.
    for (const auto& c : cases) {
        EXPECT_EQ(savedStatus(c[0], c[1] != 0, c[2]), c[3]) << c[0] << " entry " << c[2];
    }
    // Every status of every list comes back as itself.
    for (int status = 0; status <= 8; ++status) {
        const ModificationStatusList list = modificationStatusList(status);
        // Saving the entry a list preselects must give back the loaded status, so opening and
        // saving an order unchanged never moves its status.
        EXPECT_EQ(savedStatus(status, list.eightEntries, list.selected), status);
    }

    // Each order type maps to a colour value, and types 1 and 3 share one.
    EXPECT_EQ(orderTypeColour(0), 255);
    EXPECT_EQ(orderTypeColour(1), 16777215);
    EXPECT_EQ(orderTypeColour(2), 65280);
    EXPECT_EQ(orderTypeColour(3), 16777215);
}

TEST(OrderEntryRules, FieldsTheOrderRowCannotHold) {
    OrderFields good;
    good.name = "张三";
    good.tel = "0571-88888888";
    good.mobile = "13800000000";
    good.address = "浙江省杭州市";
    good.zip = "310000";
    good.tOrder = "111|222";
    good.notes = QString(100, QChar(0x4E2D));
    // The good fields, including 100 characters of notes, raise no problem.
    EXPECT_FALSE(checkOrderFields(good).has_value());

    // Each case names the field expected in the problem, a pointer to the member to overwrite, the
    // bad value and the exact message.
    const struct {
        OrderField field;
        QString OrderFields::*member;
        QString value;
        QString message;
    } cases[] = {
        {OrderField::Tel, &OrderFields::tel, "０５７１", "联系电话只能填写英文字母、数字和符号！"},
        {OrderField::Mobile, &OrderFields::mobile, "138转5", "手机号码只能填写英文字母、数字和符号！"},
        {OrderField::TOrder, &OrderFields::tOrder, "单号1", "订单编号只能填写英文字母、数字和符号！"},
        {OrderField::TOrder, &OrderFields::tOrder, QString(51, ' '), "订单编号太长，最多只能输入50个字符！"},
        {OrderField::Name, &OrderFields::name, QString(51, QChar(0x4E2D)),
         "客户姓名太长，最多只能输入50个字符！"},
        {OrderField::Name, &OrderFields::name, QString::fromUtf8("张\xF0\x9F\x98\x80"),
         "客户姓名中含有无法保存的字符，请修改！"},
        {OrderField::Zip, &OrderFields::zip, "3100001", "邮编太长，最多只能输入6个字符！"},
        {OrderField::Notes, &OrderFields::notes, QString(32768, QChar(0x4E2D)),
         "订单备注太长，最多只能输入65535个字节！"},
    };
    // Every case starts from the good fields and overwrites one member, so the reported problem
    // can only come from that member. Full-width digits and other non-ASCII characters fail the
    // character check. 51 spaces fail only on length, so blanks count toward the 50. 32768 notes
    // characters make 65536 bytes, one past the notes limit.
    for (const auto& c : cases) {
        OrderFields fields = good;
        fields.*c.member = c.value;
        const std::optional<FieldProblem> problem = checkOrderFields(fields);
        // The assertion ends this case before the empty optional would be dereferenced below.
        ASSERT_TRUE(problem.has_value()) << c.message.toStdString();
        EXPECT_EQ(problem->field, c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

TEST(OrderEntryRules, CellsALineCannotHold) {
    // The cells are in column order: index 1 is the name, 3 the colour, 4 the price, 5 the
    // quantity and 7 the line total, as the checks below address them.
    const LineCells good{"1", "手工杯垫", "大号", "原色", "12.5", "2", "", "25"};
    EXPECT_FALSE(checkLineCells(good, false).has_value());

    LineCells cells = good;
    cells[5] = "两";
    // The third argument is the line number placed in front of the message. Without it, as in the
    // price check below, the message names no line.
    std::optional<CellProblem> problem = checkLineCells(cells, false, 2);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->column, 5);
    EXPECT_EQ(problem->message, "第2个产品的数量：“两”不是有效的整数");

    cells = good;
    // Eleven characters, one past the price column's ten.
    cells[4] = "12345678901";
    problem = checkLineCells(cells, false);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->message, "销售价格太长，最多只能输入10个字符！");

    // A catalogue line stores no name or colour of its own.
    cells = good;
    cells[1] = QString(300, 'x');
    cells[3] = QString::fromUtf8("\xF0\x9F\x98\x80");
    // A catalogue line (second argument true) skips the name and colour checks, so a 300-character
    // name and an unstorable colour pass. The same cells on a free-text line are refused.
    EXPECT_FALSE(checkLineCells(cells, true).has_value());
    EXPECT_TRUE(checkLineCells(cells, false).has_value());
}

}  // namespace
}  // namespace quorvane::core::orders

namespace quorvane::core::orders {
namespace {

// Each case breaks one part of an otherwise valid draft, and the test checks where the single
// problem returned is placed.
TEST(OrderDraftChecks, RefusalsComeInTheirOrderWithTheirPlace) {
    OrderDraft draft;
    draft.name = "张三";
    draft.address = "某地";
    draft.mobile = "139";
    DraftLine line;
    line.cells = {"1", "杯子", "", "", "10", "1", "", "10"};

    const QString noLine = QStringLiteral("您尚未添加任何产品！");
    // With no lines, the caller's message comes back unchanged as the problem, placed at NoLine.
    std::optional<DraftProblem> problem = checkDraft(draft, noLine);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->place, DraftProblem::Place::NoLine);
    EXPECT_EQ(problem->message, noLine);

    // Both lines are identical and valid. Each case changes a copy of the draft, so only the one
    // broken check can fail.
    draft.lines = {line, line};
    // line is -1 for field problems. In the line case, field is only filler, because the loop
    // compares field only for Place::Field.
    const struct {
        const char* name;
        void (*change)(OrderDraft&);
        DraftProblem::Place place;
        OrderField field;
        int line;
    } cases[] = {
        {"no name", [](OrderDraft& d) { d.name.clear(); }, DraftProblem::Place::Field, OrderField::Name, -1},
        {"no address", [](OrderDraft& d) { d.address.clear(); }, DraftProblem::Place::Field,
         OrderField::Address, -1},
        {"neither phone", [](OrderDraft& d) { d.mobile.clear(); }, DraftProblem::Place::Field,
         OrderField::Mobile, -1},
        {"order number not ASCII", [](OrderDraft& d) { d.tOrder = "号"; }, DraftProblem::Place::Field,
         OrderField::TOrder, -1},
        {"second line's quantity", [](OrderDraft& d) { d.lines[1].cells[5] = "一"; },
         DraftProblem::Place::Line, OrderField::Name, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderDraft changed = draft;
        c.change(changed);
        problem = checkDraft(changed, noLine);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->place, c.place);
        if (c.place == DraftProblem::Place::Field) {
            EXPECT_EQ(problem->field, c.field);
        } else {
            EXPECT_EQ(problem->line, c.line);
            EXPECT_EQ(problem->column, 5);
        }
    }
    // The unchanged draft passes, so each refusal above came from its one change.
    EXPECT_FALSE(checkDraft(draft, noLine));
    // The telephone alone is enough.
    draft.mobile.clear();
    draft.tel = "010-1";
    // Clearing the mobile alone was refused above. With a telephone set instead, the draft passes.
    EXPECT_FALSE(checkDraft(draft, noLine));
}

// lineWrite decides from the ids and the picture how a line is stored. A line with a stored
// product id but no current productId is written as unlinked and keeps its own picture and stored
// line id. Once productId is set, it stays a catalogue line and writes no picture.
TEST(OrderDraftChecks, LinesAsTheyAreStored) {
    DraftLine stored;
    stored.storedLineId = "7";
    stored.storedProductId = "3";
    stored.pictureSource = "/tmp/p.jpg";
    stored.picture = QByteArray("pic");
    const LineWrite unlinked = lineWrite(stored);
    EXPECT_TRUE(unlinked.unlinked) << "a catalogue line made free text leaves the catalogue";
    EXPECT_TRUE(unlinked.hasPicture);
    EXPECT_EQ(unlinked.picture, "pic");
    EXPECT_EQ(unlinked.storedLineId, "7");

    stored.productId = "3";
    const LineWrite catalogue = lineWrite(stored);
    EXPECT_FALSE(catalogue.unlinked);
    EXPECT_FALSE(catalogue.hasPicture) << "a catalogue line's picture is the variant's";
}

// The amount due of an order's lines as the detail pane reads stored lines:
// totals less discounts, a text that is no valid amount counting as 0 and
// marking its line.
TEST(OrderEntry, TheOrderDueSumsTotalsLessDiscounts) {
    // First line: 30 − 5 = 25. Second line adds 0.1, giving 25.10. The third line's total is not
    // an amount, so it adds 0, and its discount of 1 is not taken off either. Its quantity of 1
    // still counts toward the 5 pieces.
    QList<DraftLine> lines(3);
    lines[0].cells = {"1", "a", "", "", "10", "3", "5", "30"};
    lines[1].cells = {"2", "b", "", "", "0.1", "1", "", "0.1"};
    lines[2].cells = {"3", "c", "", "", "面议", "1", "1", "面议"};
    const OrderAmounts sums = orderAmounts(lines);
    EXPECT_EQ(sums.dueText(), "25.10");
    EXPECT_EQ(sums.pieces, 5);
    EXPECT_EQ(sums.wrongLines, 1);
    EXPECT_EQ(orderAmounts({}).dueText(), "0.00");
}

}  // namespace
}  // namespace quorvane::core::orders
