// quorvane-admin print: writes an order's waybill, delivery note, sales slip
// or status sheet as a PDF, the same document the print module's windows show, with the
// values the program would pass (the shop's settings and the order's row).
#include <QTextStream>

#include "commands.h"
#include "core/settings/settings_text.h"
#include "db/database.h"
#include "db/database_setup.h"
#include "db/settings_repository.h"
#include "document_renderer.h"
#include "options.h"
#include "order_documents.h"
#include "order_print_source.h"
#include "waybill_source.h"

namespace quorvane::admin {

namespace {

// The waybills of --order (ids joined by "|") on the carrier of --carrier or
// of the settings; numbers claimed from the roll only with --claim.
int printWaybills(db::Database& db, const Options& options) {
    // Errors go to stderr with the command's prefix. stdout gets only the claimed numbers and the
    // page count.
    QTextStream err(stderr);
    const QString prefix = QStringLiteral("quorvane-admin print: ");
    QString problem;
    // Empty pieces are dropped, so "12||13|" names orders 12 and 13. load fills problem when the
    // job cannot be built.
    std::optional<print::WaybillJob> job = print::WaybillJob::load(
        db, options.values.value("--order").split(QLatin1Char('|'), Qt::SkipEmptyParts), problem);
    if (!job) {
        err << prefix << problem << "\n";
        return 1;
    }
    // Without --carrier, the default carrier of the stored settings is used. With no stored
    // settings, SystemSettings keeps its own default.
    QString carrierId = options.values.value("--carrier");
    if (carrierId.isEmpty()) {
        core::settings::SystemSettings settings;
        // The outer check is the read and the inner one the stored value. If either is absent, the
        // settings keep their defaults.
        if (const db::ReadResult<QString> stored = db::SettingsRepository(db).systemValue();
            stored && *stored) {
            settings.applyStored(**stored);
        }
        carrierId = settings.defaultCarrier();
    }
    const std::optional<QList<print::WaybillCarrier>> carriers = print::enabledCarriers(db);
    if (!carriers) {
        err << prefix << "cannot read the carriers: " << db.lastError() << "\n";
        return 1;
    }
    std::optional<print::WaybillCarrier> carrier;
    // Only enabled carriers are candidates. If several share the id, the loop keeps the last one.
    for (const print::WaybillCarrier& candidate : *carriers) {
        if (candidate.id == carrierId) {
            carrier = candidate;
        }
    }
    if (!carrier) {
        err << prefix << "no enabled carrier with id \"" << carrierId << "\"\n";
        return 1;
    }
    // The carrier must be set before templateProblem is asked, since it reports on the template
    // for that carrier.
    job->setCarrier(*carrier);
    if (!job->templateProblem().isEmpty()) {
        err << prefix << job->templateProblem() << "\n";
        return 1;
    }
    // The preview shows the numbers the roll offers without taking them. Only --claim replaces it
    // with the document of claimed numbers.
    print::Document document = job->preview();
    QStringList unnumbered;
    if (options.flags.contains(QStringLiteral("--claim"))) {
        QStringList notes;
        QStringList claimed;
        // claimForOutput fills the notes for stderr, the numbers taken and the orders left without
        // one. Without --claim, unnumbered stays empty.
        document = job->claimForOutput(notes, &claimed, &unnumbered);
        for (const QString& note : notes) {
            err << prefix << note << "\n";
        }
        if (!claimed.isEmpty()) {
            QTextStream(stdout) << "claimed " << claimed.join(QStringLiteral(", ")) << "\n";
        }
    }
    const QString path = options.values.value("--pdf");
    // Waybills without their number are never written; when none is left,
    // no file is written at all.
    if (!document.pages.isEmpty()) {
        if (!print::writePdf(document, path)) {
            err << prefix << "cannot write " << path << "\n";
            return 1;
        }
        QTextStream(stdout) << path << ": " << document.pages.size()
                            << (document.pages.size() == 1 ? " page" : " pages") << "\n";
    }
    // Orders without a number make the exit code 1, even when a PDF with the other waybills was
    // written.
    if (!unnumbered.isEmpty()) {
        err << prefix << "no waybill number for order(s) " << unnumbered.join(QStringLiteral(", "))
            << ": not printed\n";
        return 1;
    }
    return 0;
}

}  // namespace

// Exit codes are 2 for argument errors, all found before connecting; 1 when the database, the
// order data or the PDF fails; and 0 on success.
int runPrint(const QStringList& args) {
    QTextStream err(stderr);
    const QString prefix = QStringLiteral("quorvane-admin print: ");
    // The document kind must be the first argument, before any option.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        err << prefix << "name the document: waybill, delivery-note, sales-slip or status\n";
        return 2;
    }
    const QString kind = args.first();
    const bool waybill = kind == QLatin1String("waybill");
    if (!waybill && kind != QLatin1String("delivery-note") && kind != QLatin1String("sales-slip") &&
        kind != QLatin1String("status")) {
        err << prefix << "unknown document \"" << kind << "\"\n";
        return 2;
    }
    // --paper is taken only for the three sheets and --carrier and --claim only for waybills.
    // Giving one to the wrong kind is reported as an unknown option.
    const Options options =
        waybill ? parseOptions(args.mid(1),
                               {"--host", "--port", "--user", "--database", "--order", "--pdf", "--carrier"},
                               {"--claim"})
                : parseOptions(args.mid(1),
                               {"--host", "--port", "--user", "--database", "--order", "--pdf", "--paper"});
    if (!options.error.isEmpty()) {
        err << prefix << options.error << "\n";
        return 2;
    }
    db::ServerParams server;
    if (const std::optional<QString> problem = readServer(options, server)) {
        err << prefix << *problem << "\n";
        return 2;
    }
    QStringList missing;
    // All missing required options are named together in one message.
    for (const char* option : {"--host", "--user", "--database", "--order", "--pdf"}) {
        if (options.values.value(QLatin1String(option)).isEmpty()) {
            missing << QLatin1String(option);
        }
    }
    if (!missing.isEmpty()) {
        err << prefix << "missing " << missing.join(", ") << "\n";
        return 2;
    }
    // Case does not matter, so "a5" works. A5 means landscape for the sales slip and portrait for
    // the other sheets. With no --paper, each document gets its default below.
    const QString paperText = options.values.value("--paper").toUpper();
    std::optional<print::Paper> paper;
    if (paperText == QLatin1String("A4")) {
        paper = print::Paper::A4;
    } else if (paperText == QLatin1String("A5")) {
        paper = kind == QLatin1String("sales-slip") ? print::Paper::A5Landscape : print::Paper::A5;
    } else if (!paperText.isEmpty()) {
        err << prefix << "--paper takes A4 or A5\n";
        return 2;
    }

    db::Database db;
    if (!db.open(server)) {
        err << prefix << "cannot open database " << server.database << " at " << server.host << ": "
            << db.lastError() << "\n";
        return 1;
    }
    // A database made by an older version gets the program's own tables here,
    // once, before any work.
    db::ensureProgramTables(db);
    if (waybill) {
        return printWaybills(db, options);
    }
    QString problem;
    // Returns nothing and fills problem when the order given in --order cannot be read.
    const std::optional<print::OrderPrintData> order =
        print::loadOrderPrintData(db, options.values.value("--order"), problem);
    if (!order) {
        err << prefix << problem << "\n";
        return 1;
    }
    core::settings::SystemSettings settings;
    if (const db::ReadResult<QString> stored = db::SettingsRepository(db).systemValue(); stored && *stored) {
        settings.applyStored(**stored);
    }
    print::Document document;
    // The delivery note gets the size and colour label names, the company, the pay date formatted
    // as yyyy-MM-dd and the order's service.
    if (kind == QLatin1String("delivery-note")) {
        const print::DeliveryNoteCall call{settings.sizeLabel(), settings.colourLabel(), settings.company(),
                                           order->payDate.toString(QStringLiteral("yyyy-MM-dd")),
                                           order->service};
        document = print::deliveryNote(*order, call, paper.value_or(print::Paper::A4));
    } else if (kind == QLatin1String("sales-slip")) {
        const print::SalesSlipCall call{settings.company(),
                                        order->name,
                                        order->tel,
                                        order->mobile,
                                        order->address,
                                        order->account,
                                        settings.afterSalesPhone(),
                                        settings.website(),
                                        order->service};
        // The sales slip takes the buyer's name, phones, address and account from the order row,
        // and the company, after-sales phone and website from the settings.
        document = print::salesSlip(*order, call, paper.value_or(print::Paper::A5Landscape));
    } else {
        // status is the only kind left here; its sheet needs no settings.
        document = print::statusSheet(*order, paper.value_or(print::Paper::A4));
    }
    const QString path = options.values.value("--pdf");
    if (!print::writePdf(document, path)) {
        err << prefix << "cannot write " << path << "\n";
        return 1;
    }
    QTextStream(stdout) << path << ": " << document.pages.size()
                        << (document.pages.size() == 1 ? " page" : " pages") << "\n";
    return 0;
}

}  // namespace quorvane::admin
