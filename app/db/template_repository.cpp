/*
 * Reads and writes the single `template` row of a carrier, column by column. The fixed list from
 * columns() is used both to read every text and to build the update or insert statement. save()
 * first calls find() to choose between the two, and every value is bound.
 */
#include "db/template_repository.h"

namespace quorvane::db {

const QStringList& TemplateRepository::columns() {
    // A function-local static, built once on first call; its order fixes the order of the bound
    // values in save().
    static const QStringList names{"set",       "hide",   "s_name",   "s_city",    "s_address", "s_account",
                                   "s_company", "s_tel",  "s_mobile", "s_zip",     "u_sign",    "month",
                                   "day",       "c_name", "c_city",   "c_address", "c_company", "c_tel",
                                   "c_mobile",  "c_zip",  "explain",  "notes",     "notes2",    "code"};
    return names;
}

std::optional<std::optional<TemplateColumns>> TemplateRepository::find(const QString& carrierId) {
    // order by `id` limit 1 picks the oldest row when a carrier has several.
    Query query = db_.run(QStringLiteral("select * from `template` where `eid` = ? order by `id` limit 1"),
                          {carrierId.toLongLong()});
    if (!query.ok()) {
        return std::nullopt;
    }
    if (!query.next()) {
        return std::optional<TemplateColumns>{};
    }
    TemplateColumns values;
    for (const QString& column : columns()) {
        values.insert(column, query.text(column));
    }
    return std::optional<TemplateColumns>{values};
}

bool TemplateRepository::save(const QString& carrierId, const TemplateColumns& values) {
    const std::optional<std::optional<TemplateColumns>> existing = find(carrierId);
    if (!existing) {
        return false;
    }
    QStringList names;
    QVariantList bound;
    for (const QString& column : columns()) {
        // On insert every column is written, with missing ones as ""; on update only the columns
        // present in values are written.
        if (values.contains(column) || !*existing) {
            names << QStringLiteral("`%1`").arg(column);
            const QString text = values.value(column);
            bound << (text.isNull() ? QStringLiteral("") : text);
        }
    }
    if (*existing) {
        QStringList sets;
        for (const QString& name : names) {
            sets << name + QStringLiteral(" = ?");
        }
        bound << carrierId.toLongLong();
        return db_
            .run(QStringLiteral("update `template` set ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" where `eid` = ?"),
                 bound)
            .ok();
    }
    // eid is bound first on insert, matching its place at the front of the column list, and one
    // extra ? is counted for it; for example 24 columns give 25 marks.
    bound.prepend(carrierId.toLongLong());
    const QString marks = QStringList(names.size() + 1, QStringLiteral("?")).join(QStringLiteral(", "));
    return db_
        .run(QStringLiteral("insert into `template` (`eid`, ") + names.join(QStringLiteral(", ")) +
                 QStringLiteral(") values (") + marks + QLatin1Char(')'),
             bound)
        .ok();
}

}  // namespace quorvane::db
