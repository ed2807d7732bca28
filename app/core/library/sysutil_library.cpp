#include "library/sysutil_library.h"

#include "text/gbk_text.h"

namespace quorvane::library {
namespace {

using TextToText = const char*(const char*);

}  // namespace

QString SysutilLibrary::encryption(const QString& plain) {
    auto* fn = module_.function<TextToText>("Encryption");
    return fn ? text::fromGbkResult(fn(text::toGbk(plain).constData())) : QString();
}

QString SysutilLibrary::decrypt(const QString& cipherText) {
    auto* fn = module_.function<TextToText>("Decrypt");
    return fn ? text::fromGbkResult(fn(text::toGbk(cipherText).constData())) : QString();
}

QString SysutilLibrary::changdate(double dateValue, int kind) {
    auto* fn = module_.function<const char*(double, int)>("changdate");
    return fn ? text::fromGbkResult(fn(dateValue, kind)) : QString();
}

int SysutilLibrary::getSystemType() {
    auto* fn = module_.function<int()>("getSystemType");
    return fn ? fn() : 0;
}

QString SysutilLibrary::urlCode(const QString& text) {
    auto* fn = module_.function<TextToText>("urlCode");
    return fn ? text::fromGbkResult(fn(text::toGbk(text).constData())) : QString();
}

}  // namespace quorvane::library
