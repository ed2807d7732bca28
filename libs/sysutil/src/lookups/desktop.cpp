#include "lookups/desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QThread>

#include "common/export.h"
#include "common/result_slot.h"
#include "gbk/gbk.h"

namespace sysutil {

void putOnClipboard(std::string_view gbk) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(QString::fromStdString(gbkToUtf8(gbk)));
    }
}

}  // namespace sysutil

namespace {
// Result codes in the manner of the shell: above 32 is success.
constexpr int kOpened = 42;
constexpr int kFileNotFound = 2;
}  // namespace

// Hands the target (an address, a file or a program) to the desktop's opener,
// xdg-open, started directly without a shell: the target is its one argument,
// so no character in it can change what is run.
SYSUTIL_EXPORT int QUORVANE_CALL openWebsite(const char* target) {
    const std::string text = sysutil::argText(target);
    if (text.empty()) {
        return kFileNotFound;
    }
    const QString argument = QString::fromStdString(sysutil::gbkToUtf8(text));
    return QProcess::startDetached(QStringLiteral("xdg-open"), {argument}) ? kOpened : kFileNotFound;
}
