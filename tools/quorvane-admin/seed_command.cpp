// quorvane-admin seed: fills a database with realistic orders for trying the
// program out and for measuring it: operators, shop accounts, products with
// colour variants, and orders spread over the recent days (today included) in
// every status, with catalogue and free-text lines and shipments. The same
// seed, reference day and starting database give the same orders.
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QTextStream>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "commands.h"
#include "core/library/sysutil_library.h"
#include "core/orders/order_numbers.h"
#include "core/time/date_value.h"
#include "db/account_repository.h"
#include "db/database.h"
#include "db/database_setup.h"
#include "db/operator_repository.h"
#include "db/order_number_repository.h"
#include "db/password_digest.h"
#include "db/seed_repository.h"
#include "options.h"

namespace quorvane::admin {
namespace {

// A small random source of our own: the standard distributions may differ
// between library versions, which would break reproducibility.
class Random {
  public:
    // The engine of std::mt19937_64 is fixed by the C++ standard, so one seed gives the same
    // sequence of raw numbers on every library.
    explicit Random(quint64 seed) : engine_(seed) {}
    // A whole number from low to high, both included.
    int between(int low, int high) {
        // The span is computed in 64 bits, so high - low + 1 cannot overflow an int. For example,
        // between(0, 86399) has a span of 86400, and between(1, 100) has a span of 100, giving
        // results 1 to 100.
        const auto span = static_cast<quint64>(high - low) + 1;
        return low + static_cast<int>(engine_() % span);
    }
    // Draws 1 to 100 and counts values up to percent, so chance(25) is true for 25 of the 100
    // possible draws.
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        // The list must not be empty. The callers' lists are either constant and filled, or
        // checked in seedOperators and seedProducts before seedOrders uses them.
        return items[static_cast<size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }
    // Each character is its own draw, so digits(8) uses eight draws and may start with zero.
    QString digits(int count) {
        QString text;
        text.reserve(count);
        for (int i = 0; i < count; ++i) {
            text += QLatin1Char(static_cast<char>('0' + between(0, 9)));
        }
        return text;
    }

  private:
    std::mt19937_64 engine_;
};

// Turns UTF-8 literals into QStrings for the word lists below.
std::vector<QString> list(std::initializer_list<const char*> texts) {
    std::vector<QString> items;
    for (const char* t : texts) {
        items.push_back(QString::fromUtf8(t));
    }
    return items;
}

const std::vector<QString> kSurnames =
    list({"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙",
          "马", "朱", "胡", "郭", "何", "林", "罗", "高", "郑", "梁", "谢", "宋"});
const std::vector<QString> kGivenNames =
    list({"伟", "芳", "娜",   "秀英", "敏",   "静",   "丽",   "强",   "磊",   "军",
          "洋", "勇", "艳",   "杰",   "娟",   "涛",   "明",   "超",   "秀兰", "霞",
          "平", "刚", "桂英", "晓燕", "婷婷", "子涵", "欣怡", "浩然", "雨桐", "一诺"});
const std::vector<QString> kPlaces =
    list({"北京市朝阳区", "上海市浦东新区", "广东省广州市天河区", "广东省深圳市南山区", "浙江省杭州市西湖区",
          "江苏省南京市鼓楼区", "四川省成都市武侯区", "湖北省武汉市洪山区", "山东省济南市历下区",
          "福建省厦门市思明区", "河南省郑州市金水区", "陕西省西安市雁塔区", "湖南省长沙市岳麓区",
          "辽宁省沈阳市和平区", "重庆市渝中区", "天津市南开区"});
const std::vector<QString> kStreets = list({"人民路", "解放路", "中山路", "建设路", "和平街", "文化路",
                                            "新华路", "长江路", "青年路", "学院路", "科技园路", "滨江大道"});
const std::vector<QString> kBuyerWords = list(
    {"小猫", "timmy", "快乐", "sunny", "宝贝", "lily", "木木", "star", "阿狸", "happy", "candy", "果果"});
const std::vector<QString> kNotes =
    list({"请尽快发货", "不要发圆通", "送人的，不要放发票", "周末送货", "包装好一点", "颜色发错请联系"});
const std::vector<QString> kFreeItems =
    list({"定制手链", "包邮补差价", "手工钩针杯垫", "赠品袜子", "特价围巾", "运费险补拍", "老客户专享礼盒"});
// The empty entry lets a free-text line carry no colour.
const std::vector<QString> kFreeColours = list({"默认", "随机", "红色", "蓝色", ""});
// Shipment fees in whole units, picked one per shipment.
const std::vector<int> kFees = {8, 10, 12, 15, 20};
// Per-line discounts, used on about 30 percent of lines.
const std::vector<int> kDiscounts = {2, 5, 10};
const std::vector<QString> kCarriers =
    list({"顺丰速运", "圆通速递", "申通快递", "中通快递", "韵达快递", "EMS", "宅急送"});

// One product of the catalogue. The sizes are joined by '|', and an empty text means no size. Each
// colour becomes one variant, and the price is in whole units.
struct ProductSeed {
    const char* sn;
    const char* name;
    const char* productClass;
    const char* sizes;
    std::vector<const char*> colours;
    int price;
};

// Built once, on the first call, as a function-local static.
const std::vector<ProductSeed>& productSeeds() {
    static const std::vector<ProductSeed> seeds = {
        {"A1001", "纯棉短袖T恤", "上衣", "S|M|L|XL", {"白色", "黑色", "灰色"}, 59},
        {"A1002", "条纹长袖衬衫", "上衣", "S|M|L|XL", {"蓝白条", "黑白条"}, 89},
        {"A1003", "连帽卫衣", "上衣", "M|L|XL|XXL", {"藏青", "酒红", "浅灰", "黑色"}, 129},
        {"A1004", "针织开衫", "上衣", "均码", {"米白", "驼色"}, 149},
        {"A1005", "羽绒马甲", "上衣", "M|L|XL", {"黑色", "军绿"}, 199},
        {"B2001", "直筒牛仔裤", "裤子", "27|28|29|30|31|32", {"浅蓝", "深蓝"}, 139},
        {"B2002", "休闲九分裤", "裤子", "S|M|L", {"卡其", "黑色"}, 99},
        {"B2003", "运动束脚裤", "裤子", "M|L|XL", {"灰色", "黑色", "藏青"}, 79},
        {"C3001", "碎花连衣裙", "裙子", "S|M|L", {"蓝底白花", "黄底碎花"}, 169},
        {"C3002", "百褶半身裙", "裙子", "S|M|L", {"黑色", "咖啡"}, 119},
        {"C3003", "雪纺吊带裙", "裙子", "均码", {"粉色"}, 89},
        {"D4001", "帆布鞋", "鞋", "35|36|37|38|39|40|41|42", {"白色", "黑色", "红色"}, 69},
        {"D4002", "马丁靴", "鞋", "36|37|38|39|40", {"黑色", "棕色"}, 259},
        {"D4003", "居家拖鞋", "鞋", "", {"灰色", "粉色"}, 25},
        {"E5001", "羊毛围巾", "配饰", "", {"红色", "灰色", "驼色"}, 89},
        {"E5002", "棒球帽", "配饰", "均码", {"黑色", "白色"}, 39},
        {"E5003", "帆布托特包", "配饰", "", {"原色", "黑色"}, 49},
        {"E5004", "纯银耳钉", "配饰", "", {"银色"}, 79},
    };
    return seeds;
}

// A small picture for a colour variant: a 60 x 60 PNG in a colour of its own.
QByteArray variantPicture(int index) {
    // 47 and 360 share no factor, so index * 47 % 360 differs for every index below 360. The 40
    // colours of the catalogue therefore get 40 different hues, for example index 8 gives 376 %
    // 360 = 16.
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 47) % 360, 120, 230));
    // A white 20 x 20 square in the middle, on the coloured background.
    for (int y = 20; y < 40; ++y) {
        for (int x = 20; x < 40; ++x) {
            image.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG bytes are written into bytes through the buffer.
    image.save(&buffer, "PNG");
    return bytes;
}

// A null QVariant typed as a string. It is used where a column should hold no value rather than an
// empty text.
QVariant nullText() {
    return QVariant(QMetaType(QMetaType::QString));
}

struct Account {
    QString login;
    int type;
};

struct Variant {
    QString productId;
    QString variantId;
    QString sizes;
    int price;
};

// Seeder fills everything in one transaction. run calls the steps in a fixed order because
// seedOrders draws from operators_, accounts_ and variants_, which the earlier steps fill.
class Seeder {
  public:
    Seeder(db::Database& db, core::library::SysutilLibrary& sysutil, quint64 seed, QDate today, int days,
           QTextStream& err)
        : db_(db), sysutil_(sysutil), random_(seed), today_(today), days_(days), err_(err) {}

    // && stops at the first failing step. That step has already reported its error through fail.
    bool run(int orderCount, QTextStream& out) {
        if (!db_.begin()) {
            err_ << "quorvane-admin seed: cannot begin a transaction: " << db_.lastError() << "\n";
            return false;
        }
        const bool ok = seedOperators() && seedAccounts() && seedProducts() && seedOrders(orderCount);
        // A failed commit is reported here. A failed step was reported where it failed, and in
        // both cases the whole transaction is rolled back.
        if (!ok || !db_.commit()) {
            if (ok) {
                err_ << "quorvane-admin seed: commit failed: " << db_.lastError() << "\n";
            }
            db_.rollback();
            return false;
        }
        // For example, if the highest existing id was 1000 and 500 orders are seeded, this prints
        // ids 1001 to 1500.
        out << "seeded " << orderCount << " orders with " << lineCount_ << " lines and " << shipmentCount_
            << " shipments (order ids " << firstOrderId_ << " to " << firstOrderId_ + orderCount - 1 << ")\n";
        return true;
    }

  private:
    // Returns false so that callers can write return fail(...).
    bool fail(const QString& what, const QString& error) {
        err_ << "quorvane-admin seed: " << what << ": " << error << "\n";
        return false;
    }

    // The seeded operators (added when their login is missing) and every
    // operator of the database serve as responsible operators of the orders.
    bool seedOperators() {
        const struct {
            const char* login;
            const char* name;
        } seeded[] = {{"kf_wang", "客服小王"}, {"kf_li", "客服小李"}, {"kf_zhang", "客服小张"}};
        // The same password is used for every operator added by this run.
        QString password = qEnvironmentVariable("QUORVANE_SEED_PASSWORD");
        if (password.isEmpty()) {
            // Nobody can log in with these operators until an administrator sets
            // their password.
            password = random_.digits(32);
        }
        // The digest is made at most once, and only when at least one seeded login is missing.
        // Every added operator then shares it.
        QString digest;
        for (const auto& op : seeded) {
            // Existing logins are skipped, so a second run adds no duplicates.
            if (db::loginExists(db_, QString::fromUtf8(op.login))) {
                continue;
            }
            if (digest.isEmpty()) {
                digest = db::passwordDigest(password);
            }
            const db::OperatorInsert added =
                db::insertOperatorWithSettings(db_, QString::fromUtf8(op.login), digest,
                                               QString::fromUtf8(op.name), db::kOperatorDepartment, 0);
            // The user row and its settings are checked apart, so the error says which insert
            // failed.
            if (!added.userAdded) {
                return fail(QStringLiteral("cannot add operator"), added.error);
            }
            if (!added.ok) {
                return fail(QStringLiteral("cannot add operator settings"), added.error);
            }
        }
        // The names of all operators, both those just added and those already there, become
        // candidates for the order's service field.
        const std::optional<QStringList> names = db::OperatorRepository(db_).names();
        if (names) {
            operators_.assign(names->begin(), names->end());
        }
        // Fails both when the read failed and when it returned no names.
        if (!names || operators_.empty()) {
            return fail(QStringLiteral("cannot read the operators"), db_.lastError());
        }
        return true;
    }

    // Each login is paired with a type code. Existence is checked per login and type pair.
    bool seedAccounts() {
        const struct {
            const char* login;
            int type;
        } seeded[] = {{"春风服饰旗舰店", 0}, {"小桥流水的店", 0}, {"pp_fashion", 1},
                      {"百度小铺", 2},       {"ebay_cn_shop", 3}, {"微店杂货", 4}};
        accounts::AccountRepository accounts(db_, sysutil_);
        for (const auto& a : seeded) {
            const QString login = QString::fromUtf8(a.login);
            const std::optional<bool> exists = accounts.exists(login, a.type);
            if (!exists) {
                return fail(QStringLiteral("cannot read the shop accounts"), db_.lastError());
            }
            if (!*exists) {
                // The draw of eight digits happens only for a missing account. This is why the
                // sequence of draws, and so the orders, depend on the starting database.
                const QString enciphered = sysutil_.encryption(QStringLiteral("pw") + random_.digits(8));
                if (enciphered.isEmpty()) {
                    return fail(QStringLiteral("cannot encipher a shop password"),
                                QStringLiteral("sysutil.so or its key is missing"));
                }
                if (!accounts.add(login, enciphered, a.type)) {
                    return fail(QStringLiteral("cannot add a shop account"), db_.lastError());
                }
            }
            // The account is kept whether it was added now or already existed, so accounts_ always
            // holds all six.
            accounts_.push_back({login, a.type});
        }
        return true;
    }

    bool seedProducts() {
        int pictureIndex = 0;
        for (const ProductSeed& p : productSeeds()) {
            const QString sn = QString::fromUtf8(p.sn);
            // The outer optional is empty when the read failed. The inner one is empty when no
            // product has this code.
            const std::optional<std::optional<QString>> existing = seeds_.productIdByCode(sn);
            if (!existing) {
                return fail(QStringLiteral("cannot read the products"), seeds_.error());
            }
            QString productId;
            if (existing->has_value()) {
                productId = **existing;
            } else {
                const std::optional<QString> added =
                    seeds_.addProduct(sn, QStringLiteral("HH-") + sn, QString::fromUtf8(p.productClass),
                                      QString::fromUtf8(p.name), QString::fromUtf8(p.sizes));
                if (!added) {
                    return fail(QStringLiteral("cannot add a product"), seeds_.error());
                }
                productId = *added;
                // Variants are added only together with a new product. An existing product keeps
                // its variants and draws no stock or picture.
                for (const char* colour : p.colours) {
                    // Every draw is a statement of its own (see seedOrders).
                    const QString stock = QString::number(random_.between(0, 200));
                    const QVariant picture = variantPicture(pictureIndex++);
                    // The first price is half the list price by integer division, for example 59
                    // becomes 29.
                    if (!seeds_.addVariant(productId, QString::fromUtf8(colour), QString::number(p.price / 2),
                                           QString::number(p.price), stock, picture)) {
                        return fail(QStringLiteral("cannot add a product variant"), seeds_.error());
                    }
                }
            }
            // Every variant of the product, old or new, joins variants_ with its price and the
            // product's sizes. When no list comes back, the product adds nothing.
            const std::optional<QList<db::VariantPrice>> variants = seeds_.variantPrices(productId, p.price);
            for (const db::VariantPrice& variant : variants.value_or(QList<db::VariantPrice>())) {
                variants_.push_back({productId, variant.id, QString::fromUtf8(p.sizes), variant.price});
            }
        }
        // Fails only when no product gave any variant, because addLine needs at least one.
        if (variants_.empty()) {
            return fail(QStringLiteral("no product variants"), QStringLiteral("the catalogue is empty"));
        }
        return true;
    }

    int pickStatus(int daysAgo) {
        if (daysAgo == 0) {
            // Today's orders are new: temporary, paid, cash on delivery, a few shipped.
            const int roll = random_.between(1, 100);
            // A roll of 1 to 10 gives status 0, 11 to 65 gives 1, 66 to 85 gives 2, and 86 to 100
            // gives 3.
            return roll <= 10 ? 0 : roll <= 65 ? 1 : roll <= 85 ? 2 : 3;
        }
        // The weights add up to 100, so the loop returns for every roll from 1 to 100. For
        // example, roll 30 becomes 25, then 13, then 6, then -14, which gives status 3.
        static const int weights[9] = {5, 12, 7, 20, 8, 18, 6, 17, 7};
        int roll = random_.between(1, 100);
        for (int code = 0; code < 9; ++code) {
            roll -= weights[code];
            if (roll <= 0) {
                return code;
            }
        }
        return 8;
    }

    QString mobile() {
        static const char* const prefixes[] = {"130", "135", "137", "138", "139", "150", "158", "186", "188"};
        // A three-digit prefix plus eight digits makes an 11-digit mobile number.
        return QString::fromLatin1(prefixes[random_.between(0, 8)]) + random_.digits(8);
    }

    // The first digit is 1 to 9, so the 15-digit number never starts with zero.
    QString marketplaceNumber() { return QString::number(random_.between(1, 9)) + random_.digits(14); }

    bool seedOrders(int count) {
        const std::optional<qint64> max = seeds_.maxOrderId();
        if (!max) {
            return fail(QStringLiteral("cannot read the order ids"), seeds_.error());
        }
        // New ids continue after the highest existing one, so seeded orders never collide with
        // stored ones.
        firstOrderId_ = *max + 1;

        // The three batches are filled together in the loop. Whatever rows are still held are
        // written by flush after the loop.
        db::BatchInsert orders = db::BatchInsert::orders(db_, 400);
        db::BatchInsert lines = db::BatchInsert::orderLines(db_, 600);
        db::BatchInsert shipments = db::BatchInsert::shipments(db_, 1000);
        // Taken once, so every order is compared with the same instant.
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < count; ++i) {
            const qint64 id = firstOrderId_ + i;
            // With the default 60 days, daysAgo runs from 0 (today) to 59.
            const int daysAgo = random_.between(0, days_ - 1);
            int second = random_.between(0, 86399);
            if (daysAgo == 0 && today_ == now.date()) {
                // No order of the current day lies after the moment of seeding.
                second %= now.time().msecsSinceStartOfDay() / 1000 + 1;
            }
            const QDateTime paid(today_.addDays(-daysAgo), QTime::fromMSecsSinceStartOfDay(second * 1000));
            // Every draw is a statement of its own, so the sequence of draws
            // does not depend on the compiler's order of evaluation.
            const Account& account = random_.pick(accounts_);
            const int status = pickStatus(daysAgo);
            QString name = random_.pick(kSurnames);
            name += random_.pick(kGivenNames);
            const QString tel =
                random_.chance(25) ? QStringLiteral("0571-8") + random_.digits(7) : QStringLiteral("");
            const QString mobileNumber = mobile();
            QString address = random_.pick(kPlaces);
            address += random_.pick(kStreets);
            address += QString::number(random_.between(1, 999)) + QStringLiteral("号");
            address += QString::number(random_.between(1, 30)) + QStringLiteral("栋");
            address += QString::number(random_.between(101, 2808)) + QStringLiteral("室");
            // A six-digit postal code.
            const QString zip = QString::number(random_.between(100000, 859999));
            QString buyer = random_.pick(kBuyerWords);
            buyer += random_.pick(kBuyerWords);
            buyer += QString::number(random_.between(1, 9999));
            QString numbers;
            // Rolls 1 to 80 give one marketplace number, 81 to 85 give two joined by '|', and 86
            // to 100 give none, which is stored as null below.
            const int numberRoll = random_.between(1, 100);
            if (numberRoll <= 80) {
                numbers = marketplaceNumber();
            } else if (numberRoll <= 85) {
                numbers = marketplaceNumber();
                numbers += QLatin1Char('|') + marketplaceNumber();
            }
            const QString service = random_.pick(operators_);
            const QString notes = random_.chance(20) ? random_.pick(kNotes) : QStringLiteral("");
            // Confirmation falls 3 to 10 days after payment, and rating 0 to 5 days after
            // confirmation. Both are drawn for every order.
            const QDateTime confirmed = paid.addDays(random_.between(3, 10));
            const QDateTime rated = confirmed.addDays(random_.between(0, 5));
            // A confirmation time is stored only for status 5 and above, and a rating time only
            // for status 7 and above, and each only when it is already in the past. For example,
            // an order paid yesterday cannot be confirmed yet.
            const bool ok = orders.add(
                {id, core::time::databaseText(paid), account.login, QString::number(account.type), name, tel,
                 mobileNumber, address, zip, buyer, numbers.isEmpty() ? nullText() : QVariant(numbers),
                 service, notes,
                 status >= 5 && confirmed < now ? QVariant(core::time::databaseText(confirmed)) : nullText(),
                 status >= 7 && rated < now ? QVariant(core::time::databaseText(rated)) : nullText(),
                 status});
            if (!ok) {
                return fail(QStringLiteral("cannot add orders"), orders.error());
            }
            // 60 percent of orders have one line. The others have 2 to 4.
            const int lineTotal = random_.between(1, 100) <= 60 ? 1 : random_.between(2, 4);
            for (int l = 0; l < lineTotal; ++l) {
                if (!addLine(lines, id)) {
                    return fail(QStringLiteral("cannot add order lines"), lines.error());
                }
            }
            // Status 3 and above always ships. Status 0 ships in 30 percent of cases, and that
            // chance is drawn only for status 0.
            const bool shipped = status >= 3 || (status == 0 && random_.chance(30));
            if (shipped) {
                // One shipment in 20 is split into two parcels.
                const int shipmentTotal = random_.chance(5) ? 2 : 1;
                for (int s = 0; s < shipmentTotal; ++s) {
                    const QString carrier = random_.pick(kCarriers);
                    const QString number = random_.digits(12);
                    // Sent between one hour and three days after payment.
                    const QDateTime sent = paid.addSecs(random_.between(3600, 3 * 86400));
                    const int fee = random_.pick(kFees);
                    const bool added = shipments.add(
                        {id, core::time::databaseText(sent), carrier, number, QString::number(fee),
                         QStringLiteral("http://kuaidi.example/query?no=单号"), QStringLiteral("")});
                    if (!added) {
                        return fail(QStringLiteral("cannot add shipments"), shipments.error());
                    }
                }
            }
        }
        // The held rows are written in the same order the rows were made in each order: orders,
        // then lines, then shipments.
        if (!orders.flush()) {
            return fail(QStringLiteral("cannot add orders"), orders.error());
        }
        if (!lines.flush()) {
            return fail(QStringLiteral("cannot add order lines"), lines.error());
        }
        if (!shipments.flush()) {
            return fail(QStringLiteral("cannot add shipments"), shipments.error());
        }
        // The seeded numbers are stored numbers like any other.
        if (!db::OrderNumberRepository(db_).fill(firstOrderId_)) {
            return fail(QStringLiteral("cannot add order numbers"), db_.lastError());
        }
        // The totals come from the batches, so they count every row added, including the rows
        // written by flush.
        lineCount_ = lines.total();
        shipmentCount_ = shipments.total();
        return true;
    }

    bool addLine(db::BatchInsert& lines, qint64 orderId) {
        // Three lines in four have an amount of 1. The others have 2 or 3.
        const int amount = random_.chance(75) ? 1 : random_.between(2, 3);
        const int cheap = random_.chance(30) ? random_.pick(kDiscounts) : 0;
        // Three lines in four come from the catalogue. The rest are free text.
        if (random_.chance(75)) {
            const Variant& v = random_.pick(variants_);
            const QStringList sizes = v.sizes.split(QLatin1Char('|'));
            // An empty sizes text splits into one empty entry, so a product without sizes gets an
            // empty size.
            const QString size = sizes[random_.between(0, static_cast<int>(sizes.size()) - 1)];
            // The line total is price times amount, for example 59 * 3 = 177.
            return lines.add({orderId, v.productId, v.variantId, nullText(), nullText(), nullText(), size,
                              nullText(), QString::number(v.price), QString::number(amount),
                              QString::number(v.price * amount), QString::number(cheap),
                              QVariant(QMetaType(QMetaType::QByteArray))});
        }
        // Prices run in tenths from 5.0 to 300.0. For example, a draw of 1234 gives 123.4, and
        // twice that gives a total of 246.8.
        const double price = random_.between(50, 3000) / 10.0;
        const QString item = random_.pick(kFreeItems);
        const QString size = random_.chance(50) ? QStringLiteral("均码") : QStringLiteral("");
        const QString colour = random_.pick(kFreeColours);
        // Product and variant ids of 0 mark a line that is not from the catalogue.
        return lines.add({orderId, 0, 0, nullText(), item, nullText(), size, colour,
                          core::orders::decimalText(price), QString::number(amount),
                          core::orders::decimalText(price * amount), QString::number(cheap),
                          QVariant(QMetaType(QMetaType::QByteArray))});
    }

    db::Database& db_;
    // seeds_ is initialised from db_. This works because db_ is declared, and so bound, first.
    db::SeedRepository seeds_{db_};
    core::library::SysutilLibrary& sysutil_;
    // The only random source. Orders repeat only when all draws happen in the same order.
    Random random_;
    QDate today_;
    int days_;
    QTextStream& err_;
    std::vector<QString> operators_;
    std::vector<Account> accounts_;
    std::vector<Variant> variants_;
    // Set at the start of seedOrders and used by run for its report.
    qint64 firstOrderId_ = 0;
    qint64 lineCount_ = 0;
    qint64 shipmentCount_ = 0;
};

}  // namespace

// Returns 2 for bad options, 1 when the database, library or seeding fails, and 0 on success.
int runSeed(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const Options options = parseOptions(
        args, {"--host", "--port", "--user", "--database", "--orders", "--seed", "--today", "--days"});
    if (!options.error.isEmpty()) {
        err << "quorvane-admin seed: " << options.error << "\n";
        return 2;
    }
    db::ServerParams server;
    if (const std::optional<QString> problem = readServer(options, server)) {
        err << "quorvane-admin seed: " << *problem << "\n";
        return 2;
    }
    QStringList missing;
    // --orders must be given even though number has a fallback for it. An explicit 0 is accepted.
    for (const char* required : {"--host", "--user", "--database", "--orders"}) {
        if (options.values.value(QString::fromLatin1(required)).isEmpty()) {
            missing << QString::fromLatin1(required);
        }
    }
    if (!missing.isEmpty()) {
        err << "quorvane-admin seed: missing " << missing.join(", ") << "\n";
        return 2;
    }
    // An empty option takes the fallback. Otherwise the text must parse as an integer within low
    // to high, for example --days 0 is rejected.
    auto number = [&](const char* option, qint64 fallback, qint64 low, qint64 high, qint64& value) {
        const QString text = options.values.value(QString::fromLatin1(option));
        if (text.isEmpty()) {
            value = fallback;
            return true;
        }
        bool ok = false;
        value = text.toLongLong(&ok);
        if (!ok || value < low || value > high) {
            err << "quorvane-admin seed: " << option << " must be a number from " << low << " to " << high
                << "\n";
            return false;
        }
        return true;
    };
    qint64 orders = 0;
    qint64 seed = 0;
    qint64 days = 0;
    if (!number("--orders", 0, 0, 10'000'000, orders) ||
        !number("--seed", 1, 0, std::numeric_limits<qint64>::max(), seed) ||
        !number("--days", 60, 1, 3650, days)) {
        return 2;
    }
    // Without --today, orders are placed relative to the real current day.
    QDate today = QDate::currentDate();
    if (options.values.contains("--today")) {
        today = QDate::fromString(options.values.value("--today"), Qt::ISODate);
        if (!today.isValid()) {
            err << "quorvane-admin seed: --today must be a date YYYY-MM-DD\n";
            return 2;
        }
    }

    // Problems found while preparing the database, other than a failed connection, come back as an
    // error text.
    const db::PrepareResult prepared = db::prepareDatabase(server, server.database, false);
    if (prepared.outcome == db::PrepareOutcome::ConnectFailed) {
        err << "quorvane-admin seed: cannot connect to the database server at " << server.host << ": "
            << prepared.error << "\n";
        return 1;
    }
    if (!prepared.error.isEmpty()) {
        err << "quorvane-admin seed: " << prepared.error << "\n";
        return 1;
    }
    db::Database db;
    if (!db.open(server)) {
        err << "quorvane-admin seed: cannot open database " << server.database << ": " << db.lastError()
            << "\n";
        return 1;
    }
    // The library is looked up next to the program. seedAccounts needs it to encipher shop
    // passwords.
    core::library::ModuleLibrary module(QCoreApplication::applicationDirPath(), QStringLiteral("sysutil.so"));
    module.setErrorHandler([&err](const QString& file, const QString& exportName) {
        err << "quorvane-admin: cannot use " << file << (exportName.isEmpty() ? QString() : " " + exportName)
            << "\n";
    });
    core::library::SysutilLibrary sysutil(module);
    // The timer measures only the seeding, not the connection or the preparation.
    QElapsedTimer timer;
    timer.start();
    // The seed is checked to be non-negative, so the conversion keeps its value.
    Seeder seeder(db, sysutil, static_cast<quint64>(seed), today, static_cast<int>(days), err);
    // --orders is capped at 10,000,000, so it fits in an int.
    if (!seeder.run(static_cast<int>(orders), out)) {
        return 1;
    }
    out << "took " << timer.elapsed() << " ms\n";
    return 0;
}

}  // namespace quorvane::admin
