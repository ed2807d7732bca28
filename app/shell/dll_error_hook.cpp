#include "shell/dll_error_hook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <memory>

#include "ui/app_context.h"

namespace quorvane::shell {

services::Message missingModuleMessage(const QString& programFolder, const QString& moduleFileName,
                                       const QString& programFileName) {
    QString folder = programFolder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    services::Message message;
    message.icon = services::MessageIcon::Error;
    message.text = QStringLiteral("应用程序或 DLL ") + folder + QLatin1Char('/') + moduleFileName +
                   QStringLiteral(" 为无效的 Windows 映像。请再检查一遍您的安装盘。");
    message.title = programFileName + QStringLiteral("  -  损坏的图像");
    return message;
}

void installDllErrorHook(AppContext& context) {
    auto reportedExports = std::make_shared<QSet<QString>>();
    context.setModuleErrorHandler(
        [&context, reportedExports](const QString& fileName, const QString& exportName) {
            if (exportName.isEmpty()) {
                const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
                context.prompts().show(missingModuleMessage(context.programFolder(), fileName, program));
                return;
            }
            const QString key = fileName + QLatin1Char(':') + exportName;
            if (!reportedExports->contains(key)) {
                reportedExports->insert(key);
                std::fprintf(stderr, "quorvane: %s has no export %s\n", qPrintable(fileName),
                             qPrintable(exportName));
            }
        });
}

}  // namespace quorvane::shell
