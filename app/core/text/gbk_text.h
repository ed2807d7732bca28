// GBK, the text encoding of the libraries, the configuration file and the
// stored data, converted to and from Qt's strings.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvane::core::text {

QByteArray toGbk(const QString& text);
QString fromGbk(QByteArrayView bytes);
// Text up to the first zero byte of a library result; null is the empty text.
QString fromGbkResult(const char* bytes);
// True when every character of text has a form in the database server's
// GBK (core/text/server_gbk_ranges.h), so that a GBK column can store it.
bool isGbkRepresentable(const QString& text);
// Length of the text in GBK bytes.
qsizetype gbkLength(const QString& text);
// True when the text holds only ASCII characters.
bool isAscii(const QString& text);

}  // namespace quorvane::core::text
