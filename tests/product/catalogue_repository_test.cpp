// The catalogue on a real database: the class rules, products with their
// variants added and edited in one transaction, the unique code across desks,
// and the refusals that keep order lines pointing at something.
#include <QThread>

#include <atomic>
#include <thread>

#include "db/database_setup.h"
#include "product_fixture.h"
#include "support/throwaway_server.h"

namespace quorvane::testing {
namespace {

// Adds to the product fixture a way to read back variant pictures through check_, the second
// connection, so what the repository on db_ stored is seen by another desk.
class CatalogueTest : public ProductTest {
  protected:
    // The pictures of a product's variants in id order (empty for none).
    QList<QByteArray> pictures(const QString& productId) {
        // Ordering by id lines the pictures up with the variants in the order they were stored.
        db::Query query = check_.run("select pic from product_s where pid=? order by id", {productId});
        QList<QByteArray> pictures;
        while (query.next()) {
            // A variant stored without a picture reads back as an empty array, which is how the
            // expected lists below write it as {}.
            pictures << query.bytes("pic");
        }
        return pictures;
    }
};

// Products hold their class by name in the class column, so a rename has to rewrite that text on
// every product filed under the old name and leave products of other classes alone.
TEST_F(CatalogueTest, ARenamedClassTakesItsProductsAlongAndNamesStayUnique) {
    const QString clothes = addClass(QStringLiteral("服装"));
    const QString skirts = addClass(QStringLiteral("裙子"), clothes);
    const QString product = addProduct(productOf("Q1", QStringLiteral("长裙"), QStringLiteral("裙子")));
    addProduct(productOf("Q2", QStringLiteral("帽子"), QStringLiteral("配饰")));

    db::CatalogueRepository catalogue(db_);
    // The new name is padded with spaces so the queries below can show it is stored trimmed.
    ASSERT_TRUE(catalogue.renameClass(skirts, QStringLiteral(" 连衣裙 ")))
        << catalogue.problem().toStdString();
    EXPECT_EQ(value("select class as v from product where id=?", {product}), QStringLiteral("连衣裙"));
    EXPECT_EQ(value("select count(*) as v from product where class='配饰'"), "1") << "other products stay";
    EXPECT_EQ(value("select classname as v from class where id=?", {skirts}), QStringLiteral("连衣裙"));

    // 服装 is a top class and skirts a sub-class, so the refusal shows names are unique across both
    // levels, not within one parent.
    EXPECT_FALSE(catalogue.renameClass(skirts, QStringLiteral("服装")));
    EXPECT_EQ(catalogue.problem(), QStringLiteral("分类“服装”已经存在"));
    // Adding a class under a name already taken is refused the same way, without a value.
    EXPECT_FALSE(catalogue.addClass(QStringLiteral("服装")).has_value());
    // The refused rename leaves the product's class text as the first rename set it.
    EXPECT_EQ(value("select class as v from product where id=?", {product}), QStringLiteral("连衣裙"));

    // Listed in name order (pinyin in the GBK collation); the renamed class stays a sub-class.
    const auto classes = catalogue.classes().value();
    // Only the two classes added here are listed, because the class texts 裙子 and 配饰 on the
    // products were never added as classes.
    ASSERT_EQ(classes.size(), 2);
    EXPECT_EQ(classes[0].name, QStringLiteral("服装"));
    EXPECT_EQ(classes[1].name, QStringLiteral("连衣裙"));
    EXPECT_EQ(classes[1].parentId, clothes);
}

// The class tree has at most two levels: a class may go only under a top class, never under itself
// or a sub-class, and a class with sub-classes of its own must stay at the top; "0" as parent
// means the top.
TEST_F(CatalogueTest, MovingKeepsTwoLevels) {
    const QString clothes = addClass(QStringLiteral("服装"));
    const QString shoes = addClass(QStringLiteral("鞋子"));
    const QString skirts = addClass(QStringLiteral("裙子"), clothes);
    const QString boots = addClass(QStringLiteral("靴子"), shoes);
    // The cases run in order on the same repository, so each sees the earlier moves: after the
    // first, skirts sits under shoes, which is why moving shoes under clothes is refused for
    // having a sub-class even after boots went to the top.
    const struct {
        const char* what;
        QString id;
        QString parent;
        const char* refusal;  // nullptr: moved
    } cases[] = {
        {"a sub-class to another top class", skirts, shoes, nullptr},
        {"a sub-class to the top", boots, "0", nullptr},
        {"under a sub-class", clothes, skirts, "上级分类不存在或不是顶级分类"},
        {"under itself", clothes, clothes, "不能把分类移到它自己下面"},
        {"a class with sub-classes under another", shoes, clothes, "该分类下还有子分类，只能放在顶级"},
    };
    db::CatalogueRepository catalogue(db_);
    for (const auto& c : cases) {
        // aclass is read before the call so a refused move can be shown to leave it unchanged.
        const QString before = value("select aclass as v from class where id=?", {c.id});
        const bool moved = catalogue.moveClass(c.id, c.parent);
        if (c.refusal) {
            EXPECT_FALSE(moved) << c.what;
            EXPECT_EQ(catalogue.problem(), QString::fromUtf8(c.refusal)) << c.what;
            EXPECT_EQ(value("select aclass as v from class where id=?", {c.id}), before) << c.what;
        } else {
            EXPECT_TRUE(moved) << c.what << catalogue.problem().toStdString();
            // aclass holds the parent id, which is "0" after the move to the top.
            EXPECT_EQ(value("select aclass as v from class where id=?", {c.id}), c.parent) << c.what;
        }
    }
}

// Deletion is refused while products or sub-classes remain, and the refusal message carries their
// count.
TEST_F(CatalogueTest, AClassInUseIsNotDeleted) {
    const QString clothes = addClass(QStringLiteral("服装"));
    const QString skirts = addClass(QStringLiteral("裙子"), clothes);
    const QString empty = addClass(QStringLiteral("空分类"));
    addProduct(productOf("Q1", QStringLiteral("长裙"), QStringLiteral("裙子")));
    addProduct(productOf("Q2", QStringLiteral("短裙"), QStringLiteral("裙子")));
    // Order matters here: skirts is refused for its two products, so it is still under clothes
    // when clothes is tried, and clothes is refused for that one sub-class.
    const struct {
        QString id;
        const char* refusal;
    } cases[] = {
        {skirts, "该分类下还有2个产品，不能删除"},
        {clothes, "该分类下还有1个子分类，不能删除"},
        {empty, nullptr},
    };
    db::CatalogueRepository catalogue(db_);
    for (const auto& c : cases) {
        const bool deleted = catalogue.deleteClass(c.id);
        EXPECT_EQ(deleted, c.refusal == nullptr) << c.id.toStdString();
        // A refused delete leaves the row in place; a successful one removes it.
        EXPECT_EQ(value("select count(*) as v from class where id=?", {c.id}), deleted ? "0" : "1");
        if (c.refusal) {
            EXPECT_EQ(catalogue.problem(), QString::fromUtf8(c.refusal));
        }
    }
}

TEST_F(CatalogueTest, AProductIsAddedAndEditedWithItsVariants) {
    // Values are cleaned on the way in: " C300 " is stored as C300, "99.00元" as 99 and "89.5" as
    // 89.5; green's empty stock stays an empty string, since concat_ws would skip a null and leave
    // no trailing slash, and blue gets variantOf's default stock of 1.
    CatalogueProduct product =
        productOf(" C300 ", QStringLiteral("连衣裙"), QStringLiteral("裙子"),
                  {variantOf(QStringLiteral("红色"), "99.00元", "5", QByteArray("red")),
                   variantOf(QStringLiteral("蓝色"), "89.5"),
                   variantOf(QStringLiteral("绿色"), "79", "", QByteArray("green"))});
    product.osn = "HH-300";
    product.specs = {"S", "M", "L"};
    db::CatalogueRepository catalogue(db_);
    const auto id = catalogue.add(product);
    ASSERT_TRUE(id) << catalogue.problem().toStdString();
    // The specs list goes into the single size column joined with '|', so {"S","M","L"} becomes
    // S|M|L.
    EXPECT_EQ(
        value("select concat_ws(',', sn, osn, class, product, size) as v from product where id=?", {*id}),
        QStringLiteral("C300,HH-300,裙子,连衣裙,S|M|L"));
    EXPECT_EQ(value("select group_concat(concat_ws('/', color, price, stock) order by id) as v "
                    "from product_s where pid=?",
                    {*id}),
              QStringLiteral("红色/99/5,蓝色/89.5/1,绿色/79/"));
    // Blue was given no picture, so it sits between red and green as an empty array.
    EXPECT_EQ(pictures(*id), (QList<QByteArray>{"red", {}, "green"}));

    // Reading the product back splits the size column into the specs list again.
    CatalogueProduct stored = catalogue.product(*id).value();
    ASSERT_EQ(stored.variants.size(), 3);
    EXPECT_EQ(stored.specs, (QStringList{"S", "M", "L"}));
    // The ids are kept so the update can be shown to change red and green in place rather than
    // insert new rows for them.
    const QString red = stored.variants[0].id;
    const QString green = stored.variants[2].id;
    // Edit: the red one's price, the blue one removed, the green one's picture
    // left as it is, a black one added; a new code.
    stored.sn = "C301";
    stored.specs = {QStringLiteral("均码")};
    stored.variants[0].price = "88";
    // Red's picture is replaced by the new bytes.
    stored.variants[0].picture = QByteArray("new red");
    // A reset picture tells the update to keep what is stored, as opposed to replacing it with a
    // new value.
    stored.variants[2].picture.reset();
    // A variant missing from the list is deleted by the update; this drops blue.
    stored.variants.removeAt(1);
    stored.variants.append(variantOf(QStringLiteral("黑色"), "66"));
    ASSERT_TRUE(catalogue.update(stored)) << catalogue.problem().toStdString();
    EXPECT_EQ(value("select concat_ws(',', sn, size) as v from product where id=?", {*id}),
              QStringLiteral("C301,均码"));
    // Red and green keep their ids, and black, inserted last, carries the highest id in product_s.
    EXPECT_EQ(value("select group_concat(concat_ws('/', id, color, price) order by id) as v "
                    "from product_s where pid=?",
                    {*id}),
              red + QStringLiteral("/红色/88,") + green + QStringLiteral("/绿色/79,") +
                  value("select max(id) as v from product_s") + QStringLiteral("/黑色/66"));
    // Black was added without a picture, so it reads back empty while green still has its old one.
    EXPECT_EQ(pictures(*id), (QList<QByteArray>{"new red", "green", {}}));
}

// A1 was stored through check_, and the repository on db_ still refuses it, both on add and when
// another product is renamed to it.
TEST_F(CatalogueTest, ASecondProductWithTheSameCodeIsRefusedFromAnyDesk) {
    addProduct(productOf("A1", QStringLiteral("第一件")));
    const QString other = addProduct(productOf("B1", QStringLiteral("第二件")));
    db::CatalogueRepository catalogue(db_);
    EXPECT_FALSE(catalogue.add(productOf("A1", QStringLiteral("重复"))).has_value());
    EXPECT_EQ(catalogue.problem(), QStringLiteral("产品编号“A1”已经存在，请使用其它编号"));
    CatalogueProduct renamed = catalogue.product(other).value();
    renamed.sn = "A1";
    EXPECT_FALSE(catalogue.update(renamed));
    EXPECT_EQ(value("select count(*) as v from product where sn='A1'"), "1");
    // The refused update leaves the other product's own code B1 as it was.
    EXPECT_EQ(value("select sn as v from product where id=?", {other}), "B1");
}

// batch runs the callback in one transaction: a refusal inside fails the batch even when the
// callback returns true, so the first N1, its variant and the N2 added after the refusal are all
// rolled back.
TEST_F(CatalogueTest, ABatchStoresAllOrNothing) {
    db::CatalogueRepository catalogue(db_);
    const bool stored = catalogue.batch([&] {
        catalogue.add(productOf("N1", QStringLiteral("新一"), {}, {variantOf("红", "1")}));
        catalogue.add(productOf("N1", QStringLiteral("同号")));  // refused: the first one is already in
        catalogue.add(productOf("N2", QStringLiteral("新二")));
        return true;
    });
    EXPECT_FALSE(stored);
    // problem() still holds the refusal raised inside the batch.
    EXPECT_EQ(catalogue.problem(), QStringLiteral("产品编号“N1”已经存在，请使用其它编号"));
    EXPECT_EQ(value("select count(*) as v from product"), "0");
    EXPECT_EQ(value("select count(*) as v from product_s"), "0");
    // This batch stores both because each add succeeds and the callback returns their combined
    // result.
    EXPECT_TRUE(catalogue.batch([&] {
        return catalogue.add(productOf("N1", QStringLiteral("新一"))) &&
               catalogue.add(productOf("N2", QStringLiteral("新二")));
    })) << catalogue.problem().toStdString();
    EXPECT_EQ(value("select group_concat(sn order by id) as v from product"), "N1,N2");
}

// Many products added and changed at once: the new ids follow the server's
// auto-increment step, and the changes keep the rules of a single edit.
TEST_F(CatalogueTest, ManyProductsAreAddedAndUpdatedTogether) {
    // auto_increment_increment is a session setting, so stepping ids by 3 affects only inserts
    // made through db_ until it is set back.
    db::CatalogueRepository catalogue(db_);
    // Ids three apart: each variant must still land on its own product.
    ASSERT_TRUE(db_.run("set session auto_increment_increment = 3").ok());
    ASSERT_TRUE(catalogue.addMany(
        {productOf("M1", QStringLiteral("一"), {}, {variantOf("红", "1"), variantOf("蓝", "2")}),
         productOf("M2", QStringLiteral("二"), {}, {variantOf("白", "3")}),
         productOf("M3", QStringLiteral("三"), {}, {variantOf("黑", "4", "1", QByteArray("jpg"))})}))
        << catalogue.problem().toStdString();
    const QString byProduct =
        "select group_concat(concat(p.sn, ':', s.color, ':', s.price) order by s.id) as v "
        "from product_s s join product p on p.id = s.pid";
    EXPECT_EQ(value(byProduct), QStringLiteral("M1:红:1,M1:蓝:2,M2:白:3,M3:黑:4"));
    // The step goes back to 1 so later inserts get ordinary ids.
    ASSERT_TRUE(db_.run("set session auto_increment_increment = 1").ok());
    // A stored code, in other case, among new ones refuses the whole call.
    EXPECT_FALSE(catalogue.addMany({productOf("M4", QStringLiteral("四"), {}, {variantOf("红", "1")}),
                                    productOf("m2", QStringLiteral("重复"))}));
    // The message quotes m2 as given while the stored code is M2, so codes clash regardless of
    // case.
    EXPECT_EQ(catalogue.problem(), QStringLiteral("产品编号“m2”已经存在，请使用其它编号"));
    // M4 is not stored either, and neither is its variant, so the counts stay at 3 products and 4
    // variants.
    EXPECT_EQ(value("select count(*) as v from product"), "3");
    EXPECT_EQ(value("select count(*) as v from product_s"), "4");

    const QString m1 = value("select id as v from product where sn='M1'");
    const QString m2 = value("select id as v from product where sn='M2'");
    const QString m3 = value("select id as v from product where sn='M3'");
    CatalogueProduct first = catalogue.product(m1).value();
    CatalogueProduct second = catalogue.product(m2).value();
    CatalogueProduct third = catalogue.product(m3).value();
    // Red's id is kept to show later that its row is updated in place.
    const QString red = first.variants[0].id;

    // A code that another stored product keeps refuses the whole call.
    first.name = QStringLiteral("一改");
    // m3 clashes with stored M3 regardless of case, and first's rename, although valid, is refused
    // with it.
    second.sn = "m3";
    EXPECT_FALSE(catalogue.updateMany({first, second}));
    EXPECT_EQ(catalogue.problem(), QStringLiteral("产品编号“m3”已经存在，请使用其它编号"));
    // first still has its old name, so nothing of the call was stored.
    EXPECT_EQ(value("select product as v from product where id=?", {m1}), QStringLiteral("一"));

    // Red changes in place, blue goes, green comes; a variant listed under a
    // product it does not belong to is left alone; third's picture stays
    // when none is given and second's is set when one is.
    second.sn = "M2";
    first.variants[0].price = "9";
    first.variants.removeAt(1);
    first.variants << variantOf("绿", "5");
    second.variants[0].picture = QByteArray("png");
    // The expected rows show black staying with M3 and no extra row for M2, so the stray entry
    // neither moves nor copies the variant.
    second.variants << third.variants[0];
    third.name = QStringLiteral("三改");
    third.variants[0].picture.reset();
    ASSERT_TRUE(catalogue.updateMany({first, second, third})) << catalogue.problem().toStdString();
    // Green comes last because it is the newest row, while red kept its id and place with the new
    // price 9.
    EXPECT_EQ(value(byProduct), QStringLiteral("M1:红:9,M2:白:3,M3:黑:4,M1:绿:5"));
    EXPECT_EQ(value("select id as v from product_s where color='红'"), red);
    EXPECT_EQ(value("select group_concat(product order by id) as v from product"),
              QStringLiteral("一改,二,三改"));
    // Pictures in id order: red none, white the new png, black its jpg kept, green none.
    EXPECT_EQ(value("select group_concat(coalesce(pic, '-') order by id) as v from product_s"),
              QStringLiteral("-,png,jpg,-"));

    // A product deleted meanwhile refuses the call.
    ASSERT_TRUE(catalogue.remove(m3));
    EXPECT_FALSE(catalogue.updateMany({first, third}));
    EXPECT_EQ(catalogue.problem(), QStringLiteral("该产品已被删除"));
}

// Two desks adding the same codes at the same time: each code is stored once.
TEST_F(CatalogueTest, TheCodeCheckHoldsWhenTwoDesksAddAtOnce) {
    constexpr int kCodes = 20;
    std::atomic<int> refused{0};
    std::atomic<int> failedOtherwise{0};
    // Each desk makes its own connection inside its thread and tries the same twenty codes R0 to
    // R19.
    auto desk = [&](int number) {
        db::Database db;
        if (!scratch_.connect(db)) {
            ++failedOtherwise;
            return;
        }
        db::CatalogueRepository catalogue(db);
        for (int i = 0; i < kCodes; ++i) {
            const QString code = QStringLiteral("R%1").arg(i);
            if (!catalogue.add(
                    productOf(code, QStringLiteral("桌%1").arg(number), {}, {variantOf("红", "1")}))) {
                (catalogue.problem().contains(QStringLiteral("已经存在")) ? refused : failedOtherwise)++;
            }
        }
    };
    std::thread first(desk, 1);
    std::thread second(desk, 2);
    first.join();
    second.join();
    EXPECT_EQ(failedOtherwise.load(), 0);
    // Two desks try each of 20 codes once, so 40 adds give exactly 20 stored and 20 refused.
    EXPECT_EQ(refused.load(), kCodes);
    EXPECT_EQ(value("select count(*) as v from product"), QString::number(kCodes));
    EXPECT_EQ(value("select count(distinct sn) as v from product"), QString::number(kCodes));
    // One variant per stored product shows no refused add left a stray variant behind.
    EXPECT_EQ(value("select count(*) as v from product_s"), QString::number(kCodes));
}

TEST_F(CatalogueTest, WhatOrderLinesUseIsNotDeleted) {
    const QString used = addProduct(
        productOf("U1", QStringLiteral("热卖"), {},
                  {variantOf(QStringLiteral("红色"), "10"), variantOf(QStringLiteral("蓝色"), "10")}));
    const QString unused =
        addProduct(productOf("U2", QStringLiteral("冷门"), {}, {variantOf(QStringLiteral("白色"), "5")}));
    const QString red = value("select min(id) as v from product_s where pid=?", {used});
    const QString blue = value("select max(id) as v from product_s where pid=?", {used});
    // Two orders use red, one with two lines and one with one, so the refusals below count 2
    // orders, not 3 lines.
    orderWith({{used, red}, {used, red}});
    orderWith({{used, red}});

    db::CatalogueRepository catalogue(db_);
    // The refused remove also leaves both variants in place.
    EXPECT_FALSE(catalogue.remove(used));
    EXPECT_EQ(catalogue.problem(), QStringLiteral("该产品已被2个订单使用，不能删除，否则这些订单将找不到它"));
    EXPECT_EQ(value("select count(*) as v from product_s where pid=?", {used}), "2");

    // Removing the red variant is refused, and the edit's other changes with it.
    CatalogueProduct edited = catalogue.product(used).value();
    edited.name = QStringLiteral("改名");
    edited.variants.removeAt(0);
    // The rename fails with the refused variant removal because the whole edit is one step.
    EXPECT_FALSE(catalogue.update(edited));
    EXPECT_EQ(catalogue.problem(), QStringLiteral("颜色“红色”已被2个订单使用，不能删除"));
    EXPECT_EQ(value("select product as v from product where id=?", {used}), QStringLiteral("热卖"));
    // The unused blue one goes.
    edited = catalogue.product(used).value();
    edited.variants.removeAt(1);
    EXPECT_TRUE(catalogue.update(edited)) << catalogue.problem().toStdString();
    EXPECT_EQ(value("select count(*) as v from product_s where id=?", {blue}), "0");

    // Without order lines, the product and its variant go together.
    EXPECT_TRUE(catalogue.remove(unused)) << catalogue.problem().toStdString();
    EXPECT_EQ(value("select count(*) as v from product where id=?", {unused}), "0");
    EXPECT_EQ(value("select count(*) as v from product_s where pid=?", {unused}), "0");
}

TEST_F(CatalogueTest, TheManagersListSumsUpTheVariants) {
    // Prices 30, "12.5元" and empty give a lowest of 0 and a highest of 30; stocks 4, 6 and the
    // non-number set below give 10, since the non-number adds nothing.
    const QString a = addProduct(
        productOf("L1", QStringLiteral("甲"), QStringLiteral("类一"),
                  {variantOf("红", "30", "4"), variantOf("蓝", "12.5元", "6"), variantOf("绿", "", "")}));
    // A stock an older desk stored that is no number (the window refuses it now).
    ASSERT_TRUE(check_.run("update product_s set stock='x' where color=?", {QStringLiteral("绿")}).ok());
    addProduct(productOf("L2", QStringLiteral("乙")));
    // L1 comes first in the list, as the id check below relies on.
    const auto rows = db::CatalogueRepository(db_).list().value();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, a);
    EXPECT_EQ(rows[0].className, QStringLiteral("类一"));
    EXPECT_EQ(rows[0].variants, 3);
    EXPECT_EQ(rows[0].lowestPrice, 0) << "a variant without a price counts as 0";
    EXPECT_EQ(rows[0].highestPrice, 30);
    EXPECT_EQ(rows[0].stock, 10);
    EXPECT_EQ(rows[0].firstVariantId, value("select min(id) as v from product_s where pid=?", {a}));
    // L2 has no variants: a count of 0 and no first variant id.
    EXPECT_EQ(rows[1].variants, 0);
    EXPECT_TRUE(rows[1].firstVariantId.isEmpty());
}

// A server that keeps local loads off still takes many products at once: the
// rows then go in statements. The setting is the server's, so the test has a
// server of its own.
TEST(CatalogueWithoutLocalLoads, ManyProductsAreStoredWithStatements) {
    ThrowawayServer server(QStringLiteral("local-load-db"));
    ASSERT_TRUE(server.start());
    db::Database admin;
    ASSERT_TRUE(admin.open(server.params())) << admin.lastError().toStdString();
    // local_infile is a global server setting, which is why this test runs its own server and sets
    // it back at the end.
    ASSERT_TRUE(admin.run("set global local_infile = 0").ok());
    const QString name = QStringLiteral("quorvane_local_load");
    // Dropping first means prepareDatabase always starts with no database of this name.
    admin.dropDatabase(name);
    const db::PrepareResult prepared = db::prepareDatabase(server.params(), name, false);
    ASSERT_TRUE(prepared.error.isEmpty()) << prepared.error.toStdString();
    db::ServerParams params = server.params();
    params.database = name;
    // This connection is opened after local loads were turned off, so addMany must store through
    // statements.
    db::Database db;
    ASSERT_TRUE(db.open(params)) << db.lastError().toStdString();

    db::CatalogueRepository catalogue(db);
    ASSERT_TRUE(
        catalogue.addMany({productOf("L1", QStringLiteral("一"), {},
                                     {variantOf("红", "1"), variantOf("蓝", "2", "1", QByteArray("jpg"))}),
                           productOf("L2", QStringLiteral("二"), {}, {variantOf("白", "3")})}))
        << catalogue.problem().toStdString();
    db::Query stored = db.run(
        "select group_concat(concat(p.sn, ':', s.color, ':', s.price) order by s.id) as v, "
        "group_concat(coalesce(s.pic, '-') order by s.id) as pics "
        "from product_s s join product p on p.id = s.pid");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.text("v"), QStringLiteral("L1:红:1,L1:蓝:2,L2:白:3"));
    // The picture goes through the statement path intact, and the variants without one stay null.
    EXPECT_EQ(stored.text("pics"), QStringLiteral("-,jpg,-"));
    // Turns local loads back on for this server.
    EXPECT_TRUE(admin.run("set global local_infile = 1").ok());
}

}  // namespace
}  // namespace quorvane::testing
