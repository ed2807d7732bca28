// Tracking addresses: a carrier's address template holds the text "单号"
// where the tracking number goes. These rules fill, split and rebuild such
// templates, and form the texts the shipment window shows and copies.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::core::shipping {

// The mark of the tracking number's place in a template.
QString placeholder();

// The template with its first placeholder replaced by the tracking number
// (removed when the number is empty); a template without one comes back
// unchanged. The number is written percent-encoded (as GBK bytes, like the
// templates' own escapes), so whatever is typed stays one value inside the
// template's address and cannot move it to another host, path or scheme.
QString fillTemplate(const QString& trackingTemplate, const QString& number);

// The number as it stands in a filled address.
QString encodedNumber(const QString& number);

// The pieces of a template split at every placeholder (one piece without).
QStringList splitTemplate(const QString& trackingTemplate);

// The template of the carrier edit window's boxes: the two halves joined by
// the placeholder when the number box is ticked, else the first half alone.
QString joinTemplate(const QString& before, bool withNumber, const QString& after);

// The template behind a filled address: the first occurrence of the number
// (ignoring letter case) replaced by the placeholder; the address unchanged
// when the number is empty or not found in it.
QString rebuildTemplate(const QString& address, const QString& number);

// Whether an address may be handed to the desktop's opener: a web address
// (http or https) with a host. Addresses come from the shared database and
// from the form, and anything else (a local file, a program) is not opened.
bool isWebAddress(const QString& address);
// The link a tracking address opens: the address itself when it is a web
// address, "http://" put before an address saved without a scheme
// ("www.…/?no=1", "example.com:8080/q"); empty for anything else (a file,
// a program, another scheme), which is never opened.
QString trackingLink(const QString& address);

// The freight as the grid shows it ("8 元"), and the number in front of " 元"
// as the modification form takes it back (plain decimal text, 0 for none).
QString freightCell(const QString& freight);
QString freightFromCell(const QString& cell);

// The text of "复制物流信息" with carrier and number: three lines joined by
// CR LF, the last without a line break.
QString shipmentCopyText(const QString& carrier, const QString& number, const QString& freightCellText);

}  // namespace quorvane::core::shipping
