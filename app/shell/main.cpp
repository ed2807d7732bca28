// Quorvane: the order desk program.
#include <QApplication>

#include "core/config/program_config.h"
#include "db/diagnostics.h"
#include "shell/main_window.h"
#include "shell/shell.h"
#include "ui/app_context.h"
#include "ui/qt_translations.h"
#include "ui/widget_prompts.h"

int main(int argc, char** argv) {
    // Scaled to the screen's factor as it is (150% stays 150%), not rounded to a whole number.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // The shop browser's engine (loaded with browser.so or ppsync.so) shares
    // its OpenGL context with the program's windows; it must be allowed before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvane"));
    QApplication::setWindowIcon(quorvane::shell::programIcon());
    // The program ends through its own commands, not when its last window hides
    // (the main window may live in the tray).
    QApplication::setQuitOnLastWindowClosed(false);
    // Message boxes, file, print and colour dialogs in Chinese.
    quorvane::ui::installQtTranslations();
    // Failed statements and connections are logged to the user's data folder.
    quorvane::db::installDiagnostics();

    // The program folder holds the libraries and modules; config.ini lies there
    // too unless QUORVANE_CONFIG names another file.
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString configPath = quorvane::core::config::programConfigPath(programFolder);

    quorvane::ui::WidgetPrompts prompts;
    quorvane::AppContext context(programFolder, configPath, prompts);
    quorvane::shell::Shell shell(context);
    shell.start();
    if (shell.ended()) {
        return shell.exitCode();
    }
    return QApplication::exec();
}
