/*
 * Checks and converts order drafts. checkDraft runs its checks in order and stops at the first
 * problem, leaving column limits to checkOrderFields and checkLineCells. The pay-date helpers give
 * the text a save writes. readPictures fills the picture bytes that lineWrite later copies, and
 * lineWrite writes a picture that was never read as empty bytes.
 */
#include "core/orders/order_draft.h"

#include <QFile>

#include "core/library/sysutil_library.h"
#include "core/time/date_value.h"

#include "core/orders/order_entry.h"
#include "core/orders/order_numbers.h"

namespace quorvane::core::orders {

int orderTypeColour(int entry) {
    switch (entry) {
        case 0:
            return kRedColour;
        case 2:
            return kGreenColour;
        default:
            return kWhiteColour;
    }
}

bool DraftLine::isCatalogue() const {
    // The line counts as a catalogue line when its product id reads as a nonzero number through
    // parseQuantity, so an empty id does not by itself decide it.
    return parseQuantity(productId) != 0;
}

bool OrderDraft::isFilled() const {
    return !name.isEmpty() || !address.isEmpty() || !lines.isEmpty();
}

std::optional<DraftProblem> checkDraft(const OrderDraft& draft, const QString& noLineMessage) {
    if (draft.lines.isEmpty()) {
        return DraftProblem{DraftProblem::Place::NoLine, noLineMessage};
    }
    const QString incomplete = QStringLiteral("收货信息不完整");
    if (draft.name.isEmpty()) {
        return DraftProblem{DraftProblem::Place::Field, incomplete, OrderField::Name};
    }
    if (draft.address.isEmpty()) {
        return DraftProblem{DraftProblem::Place::Field, incomplete, OrderField::Address};
    }
    if (draft.mobile.isEmpty() && draft.tel.isEmpty()) {
        return DraftProblem{DraftProblem::Place::Field, incomplete, OrderField::Mobile};
    }
    // What the columns cannot hold is refused before anything is written.
    if (const std::optional<FieldProblem> problem = checkOrderFields(orderFields(draft, QString(), 0))) {
        return DraftProblem{DraftProblem::Place::Field, problem->message, problem->field};
    }
    for (int row = 0; row < draft.lines.size(); ++row) {
        const DraftLine& line = draft.lines[row];
        if (const std::optional<CellProblem> problem =
                checkLineCells(line.cells, line.isCatalogue(), row + 1)) {
            return DraftProblem{DraftProblem::Place::Line, problem->message, OrderField::Name, row,
                                problem->column};
        }
    }
    return std::nullopt;
}

QString storedPayDate(core::library::SysutilLibrary& sysutil, const QDate& day) {
    QString text = sysutil.changdate(core::time::toDateValue(QDateTime(day, QTime(0, 0))), 1);
    // When the library call yields no text, the day is written with the current time of day
    // instead.
    if (text.isEmpty()) {
        text = core::time::databaseText(QDateTime(day, QTime::currentTime()));
    }
    return text;
}

std::optional<QString> keptPayDate(const QDateTime& stored, const QDate& shown) {
    if (!stored.isValid() || !shown.isValid()) {
        return std::nullopt;
    }
    // Same day: the stored text is written back unchanged. Changed day: a stored time of 14:30
    // with the box moved to another day gives that day at 14:30.
    if (stored.date() == shown) {
        return core::time::databaseText(stored);
    }
    return core::time::databaseText(QDateTime(shown, stored.time()));
}

QByteArray pictureBytes(core::library::SysutilLibrary& sysutil, const QString& source) {
    if (source.isEmpty()) {
        return {};
    }
    if (source.startsWith(QLatin1String("http"))) {
        return sysutil.httpPostByte(source, QString(), QString());
    }
    QFile file(source);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void readPictures(OrderDraft& draft, core::library::SysutilLibrary& sysutil) {
    for (DraftLine& line : draft.lines) {
        // Catalogue lines and lines without a source keep picture unset, and lineWrite then writes
        // empty bytes for them.
        if (!line.isCatalogue() && !line.pictureSource.isEmpty()) {
            line.picture = pictureBytes(sysutil, line.pictureSource);
        }
    }
}

}  // namespace quorvane::core::orders
