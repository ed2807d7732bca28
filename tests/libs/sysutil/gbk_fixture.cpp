/*
 * Converts between UTF-8 and GBK through core::text, so tests can feed GBK to the exports and read
 * their results.
 */
#include "gbk_fixture.h"

#include "core/text/gbk_text.h"

namespace quorvane::testing {

std::string gbk(const char* utf8Text) {
    return core::text::toGbk(QString::fromUtf8(utf8Text)).toStdString();
}

std::string utf8(const std::string& gbkBytes) {
    return core::text::fromGbk(QByteArrayView(gbkBytes.data(), static_cast<qsizetype>(gbkBytes.size())))
        .toUtf8()
        .toStdString();
}

}  // namespace quorvane::testing
