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
    // The box names the file and the folder it is looked for in, and how to get
    // it back, in words that fit a Linux installation (no Windows image, no
    // installation disc).
    message.text = QStringLiteral("找不到模块文件 ") + moduleFileName + QStringLiteral("，它应在文件夹 ") +
                   folder + QStringLiteral(" 中。重新安装本程序即可恢复该文件。");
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
