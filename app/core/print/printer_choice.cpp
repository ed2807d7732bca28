#include "core/print/printer_choice.h"

namespace quorvane::core::print {

PrinterChoice choosePrinter(const QString& named, const QStringList& installed,
                            const QString& systemDefault) {
    if (!named.isEmpty() && installed.contains(named)) {
        return {named, {}};
    }
    if (installed.isEmpty()) {
        return {{}, QStringLiteral("本机没有安装打印机，只能导出PDF")};
    }
    // A default that is not in the list (or none at all) falls to the first printer.
    const QString fallback = installed.contains(systemDefault) ? systemDefault : installed.first();
    if (named.isEmpty()) {
        return {fallback, QStringLiteral("未设置打印机，使用系统默认打印机：%1").arg(fallback)};
    }
    return {fallback, QStringLiteral("打印机“%1”未安装，使用系统默认打印机：%2").arg(named, fallback)};
}

}  // namespace quorvane::core::print
