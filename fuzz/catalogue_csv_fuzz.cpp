// The product import's file reader on arbitrary bytes: decoding, the
// separator, the records and the import check never crash, every record
// written back with delimitedLine reads back as the same fields, and every
// row the check refuses names a line of the file.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/products/catalogue_file.h"
#include "core/text/spreadsheet_cell.h"

namespace cp = quorvane::core::products;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = cp::decodeFileText(bytes);
    const QChar separator = cp::detectSeparator(text);
    const QList<cp::TextRecord> records = cp::parseDelimited(text, separator);

    for (const cp::TextRecord& record : records) {
        if (record.line < 1) {
            std::abort();
        }
        // Written and read again, a record keeps its fields (a record of
        // empty fields is skipped on reading, so it is left out here).
        bool allEmpty = true;
        for (const QString& field : record.fields) {
            allEmpty = allEmpty && field.trimmed().isEmpty();
        }
        if (allEmpty) {
            continue;
        }
        // (A cell written with an apostrophe against spreadsheet formulas
        // reads back through unguardedCell, as the import reads it.)
        const QList<cp::TextRecord> again =
            cp::parseDelimited(cp::delimitedLine(record.fields, separator), separator);
        if (again.size() != 1 || again[0].fields.size() != record.fields.size()) {
            std::abort();
        }
        for (qsizetype i = 0; i < record.fields.size(); ++i) {
            if (quorvane::core::text::unguardedCell(again[0].fields[i]) != record.fields[i]) {
                std::abort();
            }
        }
    }

    if (!records.isEmpty()) {
        cp::ImportContext context;
        context.classNames = {QStringLiteral("上衣"), QStringLiteral("裤子")};
        context.findPicture = [](const QString& name) {
            return name.size() % 2 == 0 ? cp::PictureLookup::Found : cp::PictureLookup::Missing;
        };
        const QList<cp::CatalogueField> mapping = cp::mapHeader(records.first().fields, context.labels);
        const cp::ImportPlan plan = cp::planImport(records, mapping, context);
        const int lastLine = records.last().line + static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
        for (const cp::RowError& error : plan.errors) {
            if (error.line < 0 || error.line > lastLine || error.text().isEmpty()) {
                std::abort();
            }
        }
    }
    return 0;
}
