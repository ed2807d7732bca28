#include "db/sales_statistics_repository.h"

#include <cmath>

namespace quorvane::db {
namespace {

using core::products::DistinctOrders;
using core::products::SalesFigures;
using core::products::SalesGroupKind;
using core::products::VariantSalesRow;

// Each line of a paid (not temporary) order in the range with its group,
// product and variant keys, none of them NULL, so that the NULLs of the
// rollup rows mark the sums of a whole product, group or range. Amounts are
// read the way the order rules read them: the leading number of the text,
// quantities cut to whole numbers. A variant without a cost adds no cost; its
// quantity counts as uncosted.
const char* const kStatement = R"sql(
select `gkind`, `gname`, `pkey`, `vkey`,
       count(distinct `oid`) as `orders`,
       sum(`quantity`) as `quantity`,
       sum(`sales`) as `sales`,
       sum(`discount`) as `discount`,
       sum(`cost`) as `cost`,
       sum(`uncosted`) as `uncosted`,
       max(`sn`) as `sn`, max(`pname`) as `pname`, max(`colour`) as `colour`
from (
  select `l`.`oid` as `oid`,
         case when `l`.`pid` = 0 then 2 when coalesce(`p`.`class`, '') = '' then 1 else 0 end as `gkind`,
         case when `l`.`pid` = 0 then '' else coalesce(`p`.`class`, '') end as `gname`,
         case when `l`.`pid` = 0 then coalesce(`l`.`product_name`, '')
              else cast(`l`.`pid` as char) end as `pkey`,
         case when `l`.`pid` = 0 then '' else cast(`l`.`psid` as char) end as `vkey`,
         truncate(`l`.`product_amount` + 0, 0) as `quantity`,
         `l`.`product_total` + 0 as `sales`,
         coalesce(`l`.`cheap`, '') + 0 as `discount`,
         case when trim(coalesce(`s`.`cost`, '')) = '' then 0
              else truncate(`l`.`product_amount` + 0, 0) * (`s`.`cost` + 0) end as `cost`,
         case when trim(coalesce(`s`.`cost`, '')) = '' then truncate(`l`.`product_amount` + 0, 0)
              else 0 end as `uncosted`,
         case when `l`.`pid` = 0 then coalesce(`l`.`product_sn`, '') else coalesce(`p`.`sn`, '') end as `sn`,
         case when `l`.`pid` = 0 then coalesce(`l`.`product_name`, '')
              else coalesce(`p`.`product`, `l`.`product_name`, '') end as `pname`,
         case when `l`.`pid` = 0 then '' else coalesce(`s`.`color`, '') end as `colour`
  from `order_product` as `l`
  join `order` as `o` on `o`.`id` = `l`.`oid`
  left join `product` as `p` on `l`.`pid` <> 0 and `p`.`id` = `l`.`pid`
  left join `product_s` as `s` on `l`.`pid` <> 0 and `s`.`id` = `l`.`psid` and `s`.`pid` = `l`.`pid`
  where `o`.`status` <> 0 and `o`.`pay_date` >= ? and `o`.`pay_date` < ?
) as `lines`
group by `gkind`, `gname`, `pkey`, `vkey` with rollup
)sql";

// A sum as a number, whether the driver hands it over as a number or as
// decimal text.
double sumOf(const Query& query, const QString& field) {
    return query.value(field).toString().toDouble();
}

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
    std::vector<VariantSalesRow> rows;
    DistinctOrders orders;
    while (query.next()) {
        const int orderCount = query.integer(QStringLiteral("orders"));
        if (query.isNull(QStringLiteral("gkind"))) {
            orders.total = orderCount;
            continue;
        }
        const auto kind = static_cast<SalesGroupKind>(query.integer(QStringLiteral("gkind")));
        if (query.isNull(QStringLiteral("gname"))) {
            continue;  // every class together: not a level of the statistics
        }
        const QString className = query.text(QStringLiteral("gname"));
        if (query.isNull(QStringLiteral("pkey"))) {
            orders.counts.append({kind, className, QString(), orderCount, true});
            continue;
        }
        const QString productKey = query.text(QStringLiteral("pkey"));
        if (query.isNull(QStringLiteral("vkey"))) {
            orders.counts.append({kind, className, productKey, orderCount, false});
            continue;
        }
        VariantSalesRow row;
        row.kind = kind;
        row.className = className;
        row.productKey = productKey;
        row.variantKey = query.text(QStringLiteral("vkey"));
        row.sn = query.text(QStringLiteral("sn"));
        row.productName = query.text(QStringLiteral("pname"));
        row.colour = query.text(QStringLiteral("colour"));
        SalesFigures& figures = row.figures;
        figures.orders = orderCount;
        figures.quantity = std::llround(sumOf(query, QStringLiteral("quantity")));
        figures.sales = sumOf(query, QStringLiteral("sales"));
        figures.discount = sumOf(query, QStringLiteral("discount"));
        figures.cost = sumOf(query, QStringLiteral("cost"));
        figures.uncostedQuantity = std::llround(sumOf(query, QStringLiteral("uncosted")));
        rows.push_back(row);
    }
    return core::products::assembleStatistics(rows, orders);
}

}  // namespace quorvane::db
