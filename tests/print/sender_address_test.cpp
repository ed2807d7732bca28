// The sender addresses: one default at any time, and the column limits
// checked with a message that names the field.
#include "core/print/sender_address.h"
#include "db/address_repository.h"
#include "print_fixture.h"

namespace quorvane::testing {
namespace {

using core::print::SenderAddress;

// Builds an address whose every field fits its column. The tests change one field at a time from
// this base.
SenderAddress address(const QString& aName) {
    SenderAddress a;
    a.aName = aName;
    a.name = QStringLiteral("王小二");
    a.city = QStringLiteral("杭州");
    a.mobile = QStringLiteral("13812345678");
    a.address = QStringLiteral("杭州市西湖区文三路100号");
    return a;
}

// The fixture gives a repository over the fixture's database and a helper listing the a_name of
// each address marked default.
class SenderAddressTest : public PrintTest {
  protected:
    // The a_name of every address marked default.
    QStringList defaults() {
        QStringList names;
        // A failed read counts as no addresses, so defaults() returns an empty list.
        const QList<SenderAddress> all = repository_.all().value_or(QList<SenderAddress>{});
        for (const SenderAddress& a : all) {
            if (a.isDefault) {
                names << a.aName;
            }
        }
        return names;
    }
    // db_ is a base-class member, so it is already constructed when this default member
    // initializer runs.
    db::AddressRepository repository_{db_};
};

// The repository keeps exactly one default. The first address added takes it and later adds leave
// it alone. setDefault moves it, and removing the default hands it to the first remaining address.
TEST_F(SenderAddressTest, ExactlyOneAddressIsTheDefaultThroughAddSetAndRemove) {
    const std::optional<QString> shop = repository_.add(address("门店"));
    ASSERT_TRUE(shop) << repository_.problem().toStdString();
    EXPECT_EQ(defaults(), QStringList{"门店"}) << "the first address becomes the default";
    const std::optional<QString> store = repository_.add(address("仓库"));
    const std::optional<QString> office = repository_.add(address("办公室"));
    ASSERT_TRUE(store && office);
    EXPECT_EQ(defaults(), QStringList{"门店"});

    ASSERT_TRUE(repository_.setDefault(*office));
    EXPECT_EQ(defaults(), QStringList{"办公室"});
    // An id with no row makes setDefault return false and leaves the mark where it was.
    EXPECT_FALSE(repository_.setDefault("999999")) << "an address that is gone";
    EXPECT_EQ(defaults(), QStringList{"办公室"});

    ASSERT_TRUE(repository_.remove(*office));
    EXPECT_EQ(defaults(), QStringList{"门店"}) << "the first remaining address takes over";
    ASSERT_TRUE(repository_.remove(*store));
    EXPECT_EQ(defaults(), QStringList{"门店"}) << "removing another leaves the default alone";
    // The outer optional tells whether the read worked, and the inner one whether any default
    // exists.
    const std::optional<std::optional<SenderAddress>> current = repository_.defaultAddress();
    ASSERT_TRUE(current && *current);
    EXPECT_EQ((*current)->id, *shop);

    SenderAddress changed = address("门店");
    changed.id = *shop;
    changed.company = QStringLiteral("小熊服饰");
    ASSERT_TRUE(repository_.change(changed));
    // first() is the only address left after the two removals.
    EXPECT_EQ(repository_.all().value().first().company, "小熊服饰");
    EXPECT_EQ(defaults(), QStringList{"门店"}) << "a change keeps the mark";
}

// Each case sets one field through a pointer to member, then adds. Limits count characters, blank
// text counts as empty, and a character the column cannot store is refused. An empty message marks
// a value that must be accepted: the phone at exactly 15 characters, one under the refused 16.
TEST_F(SenderAddressTest, AFieldTheColumnCannotHoldIsRefusedWithItsMessage) {
    struct Case {
        QString SenderAddress::*field;
        QString value;
        QString message;
    };
    const QList<Case> cases = {
        {&SenderAddress::name, QStringLiteral("欧阳一二三四五六七八九"),
         QStringLiteral("寄件人最多10个字符，现在是11个")},
        {&SenderAddress::city, QStringLiteral("乌鲁木齐市天山区新华路"),
         QStringLiteral("城市最多10个字符，现在是11个")},
        {&SenderAddress::tel, QStringLiteral("0571-8888-66661"), QString()},
        {&SenderAddress::tel, QStringLiteral("0571-8888-666612"),
         QStringLiteral("电话最多15个字符，现在是16个")},
        {&SenderAddress::mobile, QStringLiteral("1381234567890"),
         QStringLiteral("手机最多12个字符，现在是13个")},
        {&SenderAddress::address, QStringLiteral("  "), QStringLiteral("请填写地址")},
        {&SenderAddress::aName, QString(), QStringLiteral("请填写名称")},
        {&SenderAddress::notes, QStringLiteral("易碎品😀"), QStringLiteral("备注中有无法保存的字符")},
    };
    for (const Case& c : cases) {
        SenderAddress a = address("门店");
        // .* writes the member that c.field points to in this fresh copy of the base address.
        a.*c.field = c.value;
        const std::optional<QString> id = repository_.add(a);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(id) << c.value.toStdString() << ": " << repository_.problem().toStdString();
        } else {
            EXPECT_FALSE(id) << c.value.toStdString();
            EXPECT_EQ(repository_.problem(), c.message);
        }
    }
    // Of all the cases, only the 15-character phone was accepted, so exactly one row exists.
    EXPECT_EQ(repository_.all().value().size(), 1) << "only the address that fits was stored";
}

}  // namespace
}  // namespace quorvane::testing
