// The waybill preview: the waybills of one or more orders in the document
// preview, with a carrier chooser ("物流框": the enabled carriers, the
// program's default carrier first chosen). Printing and PDF export claim the
// roll numbers (see waybill_source.h) and say which numbers were used.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "document_preview_window.h"
#include "waybill_source.h"

namespace quorvane::print {

// Opens nothing and returns nullptr with problem set when the orders or the
// carriers cannot be read. installedPrinters / defaultPrinter as for
// DocumentPreviewWindow.
DocumentPreviewWindow* openWaybillPreview(db::Database& db, const QStringList& orderIds,
                                          const QString& defaultCarrier, const QString& waybillPrinter,
                                          QWidget* owner, QString& problem,
                                          std::optional<QStringList> installedPrinters = std::nullopt,
                                          const QString& defaultPrinter = QString());

}  // namespace quorvane::print
