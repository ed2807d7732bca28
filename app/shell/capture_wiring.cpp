#include "shell/capture_wiring.h"

#include <QAction>
#include <QProgressBar>

#include "shell/main_window.h"
#include "ui/app_context.h"

namespace quorvane::shell {

CaptureCommands::CaptureCommands(AppContext& context, MainWindow& window, QObject* parent)
    : QObject(parent),
      download_(context.db(), context.sysutil(), context.companions(), context.prompts(),
                context.module(QStringLiteral("spot.so")), context.currentOperator(),
                [&window](const QString& text) { window.setStatusText(MainWindow::kStatusParts, text); }),
      check_(
          context.db(), context.sysutil(), context.prompts(),
          services::CompletionProgress{[&window](int count) {
                                           QProgressBar* bar = window.progressBar();
                                           bar->setRange(0, count);
                                           bar->setValue(0);
                                           bar->show();
                                           window.setEnabled(false);
                                       },
                                       [&window](int position) { window.progressBar()->setValue(position); },
                                       [&window] {
                                           window.progressBar()->hide();
                                           window.setEnabled(true);
                                       }}) {
    const QString menu = QStringLiteral("订单信息管理(&O)");
    connect(window.action(menu, QStringLiteral("在线下载订单")), &QAction::triggered, this,
            [this] { download_.downloadOrders(); });
    connect(window.action(menu, QStringLiteral("检测确认订单")), &QAction::triggered, this,
            [this] { check_.checkCompletedTrades(); });
    // "新订单提示" stands for a setting that only the start-up reads: choosing
    // it keeps the check mark as it was.
    QAction* notice = window.action(menu, QStringLiteral("新订单提示"));
    connect(notice, &QAction::triggered, this, [notice](bool checked) { notice->setChecked(!checked); });
}

}  // namespace quorvane::shell
