#include "db/sales_statistics_repository.h"

namespace quorvane::db {
namespace {

using core::products::SalesGroupKind;

// Each line of a paid (not temporary) order in the range with its group,
// product and variant keys and its stored amount texts as they are: the
// amounts are read by the order rule in core, the same rule the detail pane
// and the documents use. The variant's cost is empty when it has none.
const char* const kStatement = R"sql(
select `l`.`oid` as `oid`,
       case when `l`.`pid` = 0 then 2 when coalesce(`p`.`class`, '') = '' then 1 else 0 end as `gkind`,
       case when `l`.`pid` = 0 then '' else coalesce(`p`.`class`, '') end as `gname`,
       case when `l`.`pid` = 0 then coalesce(`l`.`product_name`, '')
            else cast(`l`.`pid` as char) end as `pkey`,
       case when `l`.`pid` = 0 then '' else cast(`l`.`psid` as char) end as `vkey`,
       coalesce(`l`.`product_price`, '') as `price`,
       coalesce(`l`.`product_amount`, '') as `quantity`,
       coalesce(`l`.`product_total`, '') as `total`,
       coalesce(`l`.`cheap`, '') as `discount`,
       coalesce(`s`.`cost`, '') as `cost`,
       case when `l`.`pid` = 0 then coalesce(`l`.`product_sn`, '') else coalesce(`p`.`sn`, '') end as `sn`,
       case when `l`.`pid` = 0 then coalesce(`l`.`product_name`, '')
            else coalesce(`p`.`product`, `l`.`product_name`, '') end as `pname`,
       case when `l`.`pid` = 0 then '' else coalesce(`s`.`color`, '') end as `colour`
from `order_product` as `l`
join `order` as `o` on `o`.`id` = `l`.`oid`
left join `product` as `p` on `l`.`pid` <> 0 and `p`.`id` = `l`.`pid`
left join `product_s` as `s` on `l`.`pid` <> 0 and `s`.`id` = `l`.`psid` and `s`.`pid` = `l`.`pid`
where `o`.`status` <> 0 and `o`.`pay_date` >= ? and `o`.`pay_date` < ?
)sql";

QString dayStart(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

}  // namespace

std::optional<core::products::SalesStatistics> SalesStatisticsRepository::statistics(const QDate& from,
                                                                                     const QDate& to) {
    problem_.clear();
    Query query = db_.run(QString::fromUtf8(kStatement), {dayStart(from), dayStart(to.addDays(1))});
    if (!query.ok()) {
        problem_ = query.error();
        return std::nullopt;
    }
    // Each line is added up as it is read: a range of a large shop holds
    // millions of lines, none of them kept.
    core::products::SalesTally tally;
    core::products::SalesLine line;
    while (query.next()) {
        line.orderId = query.text(QStringLiteral("oid")).toLongLong();
        line.kind = static_cast<SalesGroupKind>(query.integer(QStringLiteral("gkind")));
        line.className = query.text(QStringLiteral("gname"));
        line.productKey = query.text(QStringLiteral("pkey"));
        line.variantKey = query.text(QStringLiteral("vkey"));
        line.sn = query.text(QStringLiteral("sn"));
        line.productName = query.text(QStringLiteral("pname"));
        line.colour = query.text(QStringLiteral("colour"));
        line.price = query.text(QStringLiteral("price"));
        line.quantity = query.text(QStringLiteral("quantity"));
        line.total = query.text(QStringLiteral("total"));
        line.discount = query.text(QStringLiteral("discount"));
        line.cost = query.text(QStringLiteral("cost"));
        tally.add(line);
    }
    return tally.result();
}

}  // namespace quorvane::db
