// The print offset of each printer of this desk: how far, in millimetres,
// everything printed on that printer is moved to the right (x) and down (y)
// so that waybill fields land in the pre-printed boxes. Feeding differs from
// printer to printer, so the offset belongs to the desk's printer and is kept
// in the desk's config.ini (section "printer_offset"), on top of the
// template's own offset which all desks share.
#pragma once

#include <QPointF>
#include <QString>

namespace quorvane::core::print {

// The largest offset accepted in either direction, in millimetres.
inline constexpr double kLargestPrinterOffsetMm = 50;

class PrinterOffsets {
  public:
    explicit PrinterOffsets(QString configPath) : configPath_(std::move(configPath)) {}

    // The printer's offset; (0, 0) when none is stored or it cannot be read.
    QPointF offsetOf(const QString& printer) const;
    // Stores the printer's offset (each direction clamped to the largest
    // offset, rounded to 0.1 mm). False when config.ini cannot be written.
    bool store(const QString& printer, QPointF offsetMm) const;

  private:
    QString configPath_;
};

// The text of an offset as stored ("1.5,-0.5") and read back leniently:
// anything that is not two numbers reads as (0, 0).
QString offsetText(QPointF offsetMm);
QPointF offsetFromText(const QString& text);

}  // namespace quorvane::core::print
