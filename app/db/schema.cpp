/*
 * Builds the CREATE statements for the thirteen shared tables and for their secondary indexes,
 * once each, in function-local statics. It also returns the CREATE TABLE IF NOT EXISTS statements
 * of the program's own tables as new strings on each call. table() assembles every shared-table
 * statement from the column list it is given: it adds an auto-increment `id` first, then the
 * primary key and one of three option strings. buildTables lists the tables alphabetically and
 * generates the template table's text columns from a list of names. Each index covers one table
 * and one column, and its name is built from both.
 */
#include "db/schema.h"

namespace quorvane::db {
namespace {

// Table options. InnoDB takes the place of MyISAM so that transactions are
// real; the other options stay as they are.
const QString kOptionsA = QStringLiteral(
    "ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=gbk CHECKSUM=1 DELAY_KEY_WRITE=1 ROW_FORMAT=DYNAMIC");
// Differs from kOptionsA only in dropping CHECKSUM and DELAY_KEY_WRITE. Only the class table uses
// it.
const QString kOptionsB =
    QStringLiteral("ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=gbk ROW_FORMAT=DYNAMIC");
// The default character set here is latin1, so any column of the template table that needs gbk
// must declare it itself, as the generated text columns do.
const QString kOptionsC = QStringLiteral(
    "ENGINE=InnoDB AUTO_INCREMENT=1 DEFAULT CHARSET=latin1 CHECKSUM=1 DELAY_KEY_WRITE=1 ROW_FORMAT=DYNAMIC");

// One CREATE TABLE statement: each column definition on its own line after CR
// LF and two spaces, ending in a comma, then the primary key and the options.
TableDefinition table(const QString& name, const QStringList& columns, const QString& options) {
    QString sql = QStringLiteral("CREATE TABLE `") + name + QStringLiteral("` (");
    // Callers never list `id`. Every table gets it as its first column, and the PRIMARY KEY
    // written at the end refers to it.
    sql += QStringLiteral("\r\n  `id` int(18) NOT NULL AUTO_INCREMENT,");
    for (const QString& column : columns) {
        // Every column ends in a comma, including the last one given. That is valid only because
        // the PRIMARY KEY line always follows. For example, table("x", {"`a` int"}, opts) yields
        // CREATE TABLE `x` ( `id` ..., `a` int, PRIMARY KEY (`id`) ) opts, with CR LF and two
        // spaces before each definition.
        sql += QStringLiteral("\r\n  ") + column + QLatin1Char(',');
    }
    sql += QStringLiteral("\r\n  PRIMARY KEY (`id`)\r\n) ") + options;
    // The name stays bare while the statement backquotes it. The quoting is what lets a table
    // called `order`, a reserved word, be created.
    return {name, sql};
}

// Runs once, from the static in schemaTables.
std::vector<TableDefinition> buildTables() {
    // The template table has `eid` followed by 24 text columns. Each text column spells out gbk
    // because the table itself defaults to latin1 through kOptionsC.
    QStringList templateColumns{QStringLiteral("`eid` int(18) NOT NULL")};
    for (const char* column :
         {"set",       "hide",  "s_name",   "s_city", "s_address", "s_account", "s_company", "s_tel",
          "s_mobile",  "s_zip", "u_sign",   "month",  "day",       "c_name",    "c_city",    "c_address",
          "c_company", "c_tel", "c_mobile", "c_zip",  "explain",   "notes",     "notes2",    "code"}) {
        templateColumns << QStringLiteral("`%1` text CHARACTER SET gbk NOT NULL").arg(QLatin1String(column));
    }

    // The tables are listed alphabetically, and schemaTables hands them out in this order.
    return {
        table(
            QStringLiteral("account"),
            {QStringLiteral("`login_id` varchar(255) NOT NULL"),
             QStringLiteral("`login_pass` varchar(255) NOT NULL"), QStringLiteral("`type` int(1) NOT NULL")},
            kOptionsA),
        table(
            QStringLiteral("address"),
            {QStringLiteral("`a_name` varchar(255) NOT NULL"), QStringLiteral("`name` varchar(10) NOT NULL"),
             QStringLiteral("`company` varchar(255) DEFAULT NULL"),
             QStringLiteral("`city` varchar(10) DEFAULT NULL"),
             QStringLiteral("`tel` varchar(15) DEFAULT NULL"),
             QStringLiteral("`mobile` varchar(12) DEFAULT NULL"),
             QStringLiteral("`web` varchar(255) DEFAULT NULL"),
             QStringLiteral("`code` varchar(50) DEFAULT NULL"),
             QStringLiteral("`address` varchar(255) NOT NULL"),
             QStringLiteral("`notes` varchar(255) DEFAULT NULL"),
             QStringLiteral("`default` int(1) NOT NULL")},
            kOptionsA),
        table(
            QStringLiteral("class"),
            {QStringLiteral("`aclass` int(18) NOT NULL"), QStringLiteral("`classname` varchar(50) NOT NULL")},
            kOptionsB),
        table(QStringLiteral("config"),
              {QStringLiteral("`uid` int(18) NOT NULL"), QStringLiteral("`value` longtext NOT NULL")},
              kOptionsA),
        table(QStringLiteral("express"),
              {QStringLiteral("`name` varchar(255) NOT NULL"),
               QStringLiteral("`http` varchar(255) DEFAULT NULL"),
               QStringLiteral("`tel` varchar(255) DEFAULT NULL"),
               QStringLiteral("`end_no` varchar(50) DEFAULT NULL"), QStringLiteral("`fee` text"),
               QStringLiteral("`codid` varchar(50) DEFAULT NULL"), QStringLiteral("`note` text"),
               QStringLiteral("`status` int(1) NOT NULL")},
              kOptionsA),
        table(
            QStringLiteral("order"),
            {QStringLiteral("`pay_date` datetime DEFAULT NULL"),
             QStringLiteral("`account` varchar(50) DEFAULT NULL"),
             QStringLiteral("`plat` varchar(50) DEFAULT NULL"), QStringLiteral("`name` varchar(50) NOT NULL"),
             QStringLiteral("`tel` varchar(50) CHARACTER SET latin1 DEFAULT NULL"),
             QStringLiteral("`mobile` varchar(50) CHARACTER SET latin1 DEFAULT NULL"),
             QStringLiteral("`address` varchar(255) NOT NULL"),
             QStringLiteral("`zip` varchar(6) DEFAULT NULL"),
             QStringLiteral("`user` varchar(50) DEFAULT NULL"),
             QStringLiteral("`t_order` varchar(50) CHARACTER SET latin1 DEFAULT NULL"),
             QStringLiteral("`service` varchar(50) NOT NULL"), QStringLiteral("`notes` text"),
             QStringLiteral("`confirm_date` datetime DEFAULT NULL"),
             QStringLiteral("`rate_date` datetime DEFAULT NULL"),
             QStringLiteral("`status` int(1) NOT NULL DEFAULT '1'")},
            kOptionsA),
        table(QStringLiteral("order_express"),
              {QStringLiteral("`oid` int(18) NOT NULL"), QStringLiteral("`wdate` datetime NOT NULL"),
               QStringLiteral("`wname` varchar(255) NOT NULL"), QStringLiteral("`wno` varchar(50) NOT NULL"),
               QStringLiteral("`wprice` varchar(10) NOT NULL"),
               QStringLiteral("`whttp` varchar(255) NOT NULL"), QStringLiteral("`wnote` text NOT NULL")},
              kOptionsA),
        table(QStringLiteral("order_product"),
              {QStringLiteral("`oid` int(18) NOT NULL"), QStringLiteral("`pid` int(18) NOT NULL"),
               QStringLiteral("`psid` int(18) NOT NULL"),
               QStringLiteral("`product_sn` varchar(100) DEFAULT NULL"),
               QStringLiteral("`product_name` varchar(255) DEFAULT NULL"),
               QStringLiteral("`product_class` varchar(50) DEFAULT NULL"),
               QStringLiteral("`product_size` varchar(255) DEFAULT NULL"),
               QStringLiteral("`product_color` varchar(255) DEFAULT NULL"),
               QStringLiteral("`product_price` varchar(10) NOT NULL"),
               QStringLiteral("`product_amount` varchar(5) CHARACTER SET latin1 NOT NULL"),
               QStringLiteral("`product_total` varchar(10) CHARACTER SET latin1 NOT NULL"),
               QStringLiteral("`cheap` varchar(10) CHARACTER SET latin1 DEFAULT NULL"),
               QStringLiteral("`product_images` longblob")},
              kOptionsA),
        table(QStringLiteral("product"),
              {QStringLiteral("`sn` varchar(20) DEFAULT NULL"),
               QStringLiteral("`osn` varchar(20) DEFAULT NULL"),
               QStringLiteral("`class` varchar(50) DEFAULT NULL"),
               QStringLiteral("`product` varchar(255) NOT NULL"), QStringLiteral("`size` longtext")},
              kOptionsA),
        table(QStringLiteral("product_s"),
              {QStringLiteral("`pid` int(18) NOT NULL"), QStringLiteral("`color` varchar(255) DEFAULT NULL"),
               QStringLiteral("`cost` varchar(10) DEFAULT NULL"),
               QStringLiteral("`price` varchar(10) DEFAULT NULL"),
               QStringLiteral("`stock` varchar(10) DEFAULT NULL"), QStringLiteral("`pic` blob")},
              kOptionsA),
        table(QStringLiteral("setup"),
              {QStringLiteral("`projet` varchar(255) NOT NULL"), QStringLiteral("`value` longtext NOT NULL")},
              kOptionsA),
        table(QStringLiteral("template"), templateColumns, kOptionsC),
        table(QStringLiteral("user"),
              {QStringLiteral("`loginid` varchar(50) CHARACTER SET latin1 NOT NULL"),
               QStringLiteral("`pass` varchar(100) CHARACTER SET latin1 NOT NULL"),
               QStringLiteral("`name` varchar(50) NOT NULL"),
               QStringLiteral("`online` varchar(1) NOT NULL DEFAULT '0'"),
               QStringLiteral("`ip` varchar(50) CHARACTER SET latin1 DEFAULT NULL"),
               QStringLiteral("`address` varchar(255) DEFAULT NULL"),
               QStringLiteral("`bumen` varchar(50) DEFAULT NULL"),
               QStringLiteral("`admin` int(1) NOT NULL DEFAULT '0'")},
              kOptionsA),
    };
}

}  // namespace

// The static is initialised on the first call, thread-safely under C++11 rules. The reference
// stays valid for the rest of the program.
const std::vector<TableDefinition>& schemaTables() {
    static const std::vector<TableDefinition> tables = buildTables();
    return tables;
}

const std::vector<IndexDefinition>& schemaIndexes() {
    static const std::vector<IndexDefinition> indexes = [] {
        // One single-column index per pair. The order_history entry needs that table to exist
        // first. Its generated name equals the key orderHistoryCreateStatement declares on (`oid`,
        // `id`), so on a table made by that statement IF NOT EXISTS leaves the wider key as it is.
        const std::pair<const char*, const char*> columns[] = {
            {"order", "pay_date"},    {"order", "status"},      {"order", "service"},
            {"order", "t_order"},     {"order_product", "oid"}, {"order_product", "pid"},
            {"order_express", "oid"}, {"product_s", "pid"},     {"product", "sn"},
            {"product", "product"},   {"product", "osn"},       {"order_history", "oid"},
        };
        std::vector<IndexDefinition> list;
        for (const auto& [table, column] : columns) {
            // For example, ("order_product", "oid") gives idx_order_product_oid and CREATE INDEX
            // IF NOT EXISTS `idx_order_product_oid` ON `order_product` (`oid`).
            const QString name = QStringLiteral("idx_%1_%2").arg(QLatin1String(table), QLatin1String(column));
            list.push_back({QLatin1String(table), name,
                            QStringLiteral("CREATE INDEX IF NOT EXISTS `%1` ON `%2` (`%3`)")
                                .arg(name, QLatin1String(table), QLatin1String(column))});
        }
        return list;
    }();
    return indexes;
}

// The program's own tables beside the thirteen, each made where it is
// missing (by the setup, and once at the start of a session on a database of
// an older version). No other place in the program creates or changes a
// table.

QString anyColourCreateStatement() {
    // `lid` is the whole primary key and has no auto-increment. The caller supplies each value,
    // and a value can be stored only once.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `order_line_any_colour` (\r\n"
        "  `lid` int(18) NOT NULL,\r\n"
        "  PRIMARY KEY (`lid`)\r\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=latin1");
}

// The code is the primary key, so each code leads to exactly one `pid`, while one `pid` may have
// several codes. The pid key serves lookups from the product side.
QString productCodeCreateStatement() {
    // The code column has the character set (and so the collation) of
    // `product`.`sn`: the key compares codes as the catalogue's checks do.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `product_code` (\r\n"
        "  `code` varchar(20) NOT NULL,\r\n"
        "  `pid` int(18) NOT NULL,\r\n"
        "  PRIMARY KEY (`code`),\r\n"
        "  KEY `idx_product_code_pid` (`pid`)\r\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=gbk");
}

// Inserting a token that is already stored fails on the primary key. The `made` key orders the
// rows by time for range reads on that column.
QString commitTokenCreateStatement() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `commit_token` (\r\n"
        "  `token` char(36) CHARACTER SET latin1 NOT NULL,\r\n"
        "  `made` datetime NOT NULL,\r\n"
        "  PRIMARY KEY (`token`),\r\n"
        "  KEY `idx_commit_token_made` (`made`)\r\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=latin1");
}

// There is at most one row per (`uid`, `desk`) pair. `desk` has its own key because it is not the
// leftmost column of the primary key.
QString loginTokenCreateStatement() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `login_token` (\r\n"
        "  `uid` int(18) NOT NULL,\r\n"
        "  `desk` char(32) NOT NULL,\r\n"
        "  `digest` char(64) NOT NULL,\r\n"
        "  `created` datetime NOT NULL,\r\n"
        "  PRIMARY KEY (`uid`, `desk`),\r\n"
        "  KEY `idx_login_token_desk` (`desk`)\r\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=ascii");
}

// Both secondary keys end in `id`, so the rows of one order, or of one action, are read in
// insertion order. This is the only table here in utf8mb4.
QString orderHistoryCreateStatement() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `order_history` (\r\n"
        "  `id` bigint NOT NULL AUTO_INCREMENT,\r\n"
        "  `oid` int(18) NOT NULL,\r\n"
        "  `time` datetime NOT NULL,\r\n"
        "  `operator` varchar(50) NOT NULL,\r\n"
        "  `desk` varchar(255) NOT NULL,\r\n"
        "  `action` varchar(50) NOT NULL,\r\n"
        "  `detail` text NOT NULL,\r\n"
        "  PRIMARY KEY (`id`),\r\n"
        "  KEY `idx_order_history_oid` (`oid`, `id`),\r\n"
        "  KEY `idx_order_history_action` (`action`, `id`)\r\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
}

// The number is the whole primary key, so a second row with the same number fails instead of
// pointing to a second order.
QString orderNumberCreateStatement() {
    // The number column has the character set (and so the collation) of
    // `order`.`t_order`: the key then compares numbers as the duplicate check
    // compares them.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `order_number` (\r\n"
        "  `number` varchar(50) CHARACTER SET latin1 NOT NULL,\r\n"
        "  `oid` int(18) NOT NULL,\r\n"
        "  PRIMARY KEY (`number`)\r\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=latin1");
}

// The waybill table keeps its own auto-increment `id`. The (`oid`, `eid`) key is what allows only
// one row per order and carrier.
QString printedWaybillCreateStatement() {
    // The unique key makes a reprint replace the row.
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS `order_waybill` (\r\n"
        "  `id` int(18) NOT NULL AUTO_INCREMENT,\r\n"
        "  `oid` int(18) NOT NULL,\r\n"
        "  `eid` int(18) NOT NULL,\r\n"
        "  `wno` varchar(50) NOT NULL,\r\n"
        "  `pdate` datetime NOT NULL,\r\n"
        "  PRIMARY KEY (`id`),\r\n"
        "  UNIQUE KEY `order_carrier` (`oid`, `eid`)\r\n"
        ") ENGINE=InnoDB DEFAULT CHARSET=gbk ROW_FORMAT=DYNAMIC");
}

// Same definition as the action key in orderHistoryCreateStatement. It is a no-op on a table made
// by that statement and adds the key to an order_history table that lacks it.
QString orderHistoryActionIndexStatement() {
    return QStringLiteral(
        "CREATE INDEX IF NOT EXISTS `idx_order_history_action` ON `order_history` (`action`, `id`)");
}

}  // namespace quorvane::db
