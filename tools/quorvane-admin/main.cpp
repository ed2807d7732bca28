/*
 * Runs one quorvane-admin command. main picks the application type, installs the database
 * diagnostics, then dispatches on the first argument to the run functions declared in commands.h
 * and returns their exit code. The key command runs before the cipher library is loaded. Every
 * other command runs after this desk's stored shop key has been handed to that library, which
 * stays loaded until main returns. Usage errors end with the help text on stderr and exit code 2.
 */
#include <QCoreApplication>
#include <QGuiApplication>

#include <QTextStream>
#include <memory>

#include "commands.h"
#include "core/library/sysutil_library.h"
#include "core/security/shop_key.h"
#include "db/diagnostics.h"

namespace {

// The help goes to stdout only for code 0, when help was asked for; otherwise it goes to stderr.
// The code is returned as given, so callers can write return usage(2) directly.
int usage(int code) {
    QTextStream(code == 0 ? stdout : stderr)
        << "usage: quorvane-admin <command> [options]\n"
           "\n"
           "commands:\n"
           "  init --host H [--port P] --user U --database D --admin-login L --admin-name N\n"
           "       [--write-config PATH] [--remember-login] [--auto-login]\n"
           "      Creates the database and its tables where missing and adds an operator:\n"
           "      the first becomes an administrator, later ones plain operators. Adding\n"
           "      the first administrator also creates the shop key of this desk (unless\n"
           "      the desk has one), which enciphers the written configuration.\n"
           "      The database password is read from QUORVANE_DB_PASSWORD and the\n"
           "      operator's password from QUORVANE_ADMIN_PASSWORD.\n"
           "  key show | key new | key join CODE [--replace]\n"
           "      The shop key of this desk (in the user's configuration folder): show\n"
           "      prints it as the join code for another desk, new creates one for a desk\n"
           "      of an older installation, join takes the code shown by a desk of the\n"
           "      shop (a mistyped code is refused; another key is replaced only with\n"
           "      --replace).\n"
           "  spot --form F FILE\n"
           "      Shows what the recognition library reads from the trade page in FILE (GBK):\n"
           "      one \"name: value\" line for each export that applies to form F (0 copied\n"
           "      text, 1 HTML source).\n"
           "  seed --host H [--port P] --user U --database D --orders N [--seed S]\n"
           "       [--today YYYY-MM-DD] [--days DAYS]\n"
           "      Adds N realistic orders with lines and shipments, spread over the last\n"
           "      DAYS days up to today (default 60), with operators, shop accounts and\n"
           "      products where they are missing. The same seed (default 1) gives the\n"
           "      same orders. The database password is read from QUORVANE_DB_PASSWORD;\n"
           "      the seeded operators get the password in QUORVANE_SEED_PASSWORD.\n"
           "  download --host H [--port P] --user U --database D --operator NAME [--shop LOGIN]\n"
           "      Downloads the new paid orders of every shop account (or of LOGIN only) as\n"
           "      the order desk's online download does, storing them for the operator with\n"
           "      the display name NAME. Prints the progress and the stored, skipped and\n"
           "      failed counts; exits with 1 when the list of a shop could not be read.\n"
           "  check-completed --host H [--port P] --user U --database D --operator NAME\n"
           "      Moves every shipped order whose trade the marketplace shows as completed\n"
           "      on to its confirmed status, as the order desk's completion check does;\n"
           "      exits with 1 when the orders or a trade page could not be read.\n"
           "      Both read the database password from QUORVANE_DB_PASSWORD.\n"
           "  print delivery-note|sales-slip|status --host H [--port P] --user U --database D\n"
           "        --order ID --pdf FILE [--paper A4|A5]\n"
           "      Writes the order's delivery note, sales slip or status sheet as a PDF, the\n"
           "      same document as the print windows, with the shop's settings as labels,\n"
           "      company and after-sales data. Reads QUORVANE_DB_PASSWORD; runs on the\n"
           "      offscreen platform when there is no display.\n"
           "  print waybill --host H [--port P] --user U --database D --order ID[|ID...]\n"
           "        --pdf FILE [--carrier ID] [--claim]\n"
           "      Writes the orders' waybills (one page each) on the carrier's template (the\n"
           "      default carrier of the settings unless --carrier is given). The numbers\n"
           "      shown are those the carrier's waybill roll offers; the roll moves on only\n"
           "      with --claim, which takes the numbers as printing from the window does.\n"
           "  products import FILE --host H [--port P] --user U --database D [--pictures DIR]\n"
           "       [--encoding utf-8|gbk|utf-16le|utf-16be|shift-jis|big5]\n"
           "      Imports a CSV or tab-separated catalogue file (a header row, one row per\n"
           "      colour; its encoding found from its bytes unless --encoding names it) as\n"
           "      the product module's import window does, with the pictures named in it\n"
           "      taken from DIR (names that lead out of DIR are refused). Only a regular\n"
           "      file of at most 200 MB is read. A file with any error is refused whole:\n"
           "      the errors go to stderr, nothing is stored, and the exit code is 1.\n"
           "  products export FILE --host H [--port P] --user U --database D [--with-pictures]\n"
           "      Writes the catalogue in the same layout (and its pictures into a folder\n"
           "      beside FILE); cells that a spreadsheet would run as a formula (starting\n"
           "      with =, +, -, @) get a leading apostrophe, which the import takes off.\n"
           "      Both read QUORVANE_DB_PASSWORD.\n";
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Printing lays out text with fonts and so needs a Qt Gui application;
    // without a display it runs on the offscreen platform.
    const bool printing = argc > 1 && qstrcmp(argv[1], "print") == 0;
    // The offscreen platform is chosen only when no platform is set and neither an X11 nor a
    // Wayland display is named, so a user's own QT_QPA_PLATFORM still wins. It must be set before
    // the QGuiApplication below is built.
    if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Both kinds are held through a QCoreApplication pointer, so the rest of main is the same for
    // either. Only print gets the Gui one.
    std::unique_ptr<QCoreApplication> application;
    if (printing) {
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    // Failed statements and connections are logged to the user's data folder.
    quorvane::db::installDiagnostics();
    // arguments() starts with the program name, which mid(1) drops. takeFirst below then leaves
    // only the command's own arguments in args.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        // Running with no command at all prints the help on stderr and exits with 2.
        return usage(2);
    }
    const QString command = args.takeFirst();
    // key is dispatched before the cipher is set up, so it works on a desk that has no shop key
    // yet.
    if (command == QLatin1String("key")) {
        return quorvane::admin::runKey(args);
    }
    // Every other command enciphers and deciphers with this desk's shop key;
    // the library stays loaded, and its key set, for the whole run.
    quorvane::core::library::ModuleLibrary sysutilModule(QCoreApplication::applicationDirPath(),
                                                         QStringLiteral("sysutil.so"));
    quorvane::core::library::SysutilLibrary sysutil(sysutilModule);
    quorvane::core::security::useStoredShopKey(sysutil);
    if (command == QLatin1String("init")) {
        return quorvane::admin::runInit(args);
    }
    if (command == QLatin1String("spot")) {
        return quorvane::admin::runSpot(args);
    }
    if (command == QLatin1String("seed")) {
        return quorvane::admin::runSeed(args);
    }
    if (command == QLatin1String("download")) {
        return quorvane::admin::runDownload(args);
    }
    if (command == QLatin1String("check-completed")) {
        return quorvane::admin::runCheckCompleted(args);
    }
    if (command == QLatin1String("print")) {
        return quorvane::admin::runPrint(args);
    }
    if (command == QLatin1String("products")) {
        return quorvane::admin::runProducts(args);
    }
    // help and --help are matched only after every command name, and only as the first argument.
    if (command == QLatin1String("--help") || command == QLatin1String("help")) {
        return usage(0);
    }
    // An unknown command is quoted back, then the full help follows on stderr with exit code 2.
    QTextStream(stderr) << "quorvane-admin: unknown command \"" << command << "\"\n";
    return usage(2);
}
