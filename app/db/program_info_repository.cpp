/*
 * Gathers the information window's figures, each from its own single-row query aliased as v, so
 * one failed query leaves only its own figure empty.
 */
#include "db/program_info_repository.h"

namespace quorvane::db {

std::optional<QString> ProgramInfoRepository::single(const QString& sql) {
    db::Query q = db_.run(sql);
    if (!q.ok() || !q.next()) {
        return std::nullopt;
    }
    return q.text(QStringLiteral("v"));
}

DatabaseFigures ProgramInfoRepository::figures() {
    DatabaseFigures figures;
    figures.serverVersion = single(QStringLiteral("select version() as v"));
    auto number = [](const std::optional<QString>& text) -> std::optional<qint64> {
        bool ok = false;
        // A missing or non-numeric answer leaves ok false and gives nullopt rather than zero.
        const qint64 value = text ? text->toLongLong(&ok) : 0;
        return ok ? std::optional<qint64>(value) : std::nullopt;
    };
    // coalesce turns the null sum of a schema with no tables into 0.
    figures.sizeBytes =
        number(single(QStringLiteral("select coalesce(sum(`data_length` + `index_length`), 0) as v "
                                     "from information_schema.`tables` where `table_schema` = database()")));
    figures.orderCount = number(single(QStringLiteral("select count(*) as v from `order`")));
    return figures;
}

}  // namespace quorvane::db
