// quorvane-admin spot: shows what the recognition library reads from a trade
// page, one "name: value" line per export that applies to the form, then
// whether any of them stopped at its time budget ("incomplete: no", or
// "incomplete: yes (names)": their values may lack entries).
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "commands.h"
#include "core/library/module_library.h"
#include "core/text/gbk_text.h"
#include "core/time/date_value.h"
#include "spot/spot.h"

namespace quorvane::admin {
namespace {

using FormTextFn = const char*(QUORVANE_CALL*)(int, const char*);
using PageTextFn = const char*(QUORVANE_CALL*)(const char*);
using FormDateFn = double(QUORVANE_CALL*)(int, const char*);
using IncompleteFn = int(QUORVANE_CALL*)();

enum class Kind { FormText, PageText, FormDate };

struct Export {
    const char* name;
    Kind kind;
    bool forHtml;  // applies to form 1
    bool forText;  // applies to form 0 and to the other forms
};

// In the order of the library's interface. The first-marketplace fields take
// every form; the product lines read HTML only; the second-marketplace exports
// read the copied text only (and answer every other form with the empty text or
// the current time).
const Export kExports[] = {
    {"s_TBuser", Kind::FormText, true, true},     {"s_TBorder", Kind::FormText, true, true},
    {"s_TBaddress", Kind::FormText, true, true},  {"s_TBdate", Kind::FormDate, true, true},
    {"s_TBnotes", Kind::FormText, true, true},    {"s_TBproduct", Kind::PageText, true, false},
    {"s_TBsize", Kind::PageText, true, false},    {"s_TBcolor", Kind::PageText, true, false},
    {"s_TBprice", Kind::PageText, true, false},   {"s_TBamount", Kind::PageText, true, false},
    {"s_TBcheap", Kind::PageText, true, false},   {"s_TBimages", Kind::PageText, true, false},
    {"s_PPuser", Kind::FormText, false, true},    {"s_PPorder", Kind::FormText, false, true},
    {"s_PPaddress", Kind::FormText, false, true}, {"s_PPdate", Kind::FormDate, false, true},
};

// Line breaks, tabs and backslashes written as escapes, so that every value
// stays on its own line.
QString escaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\r");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\t");
        } else {
            out += c;
        }
    }
    return out;
}

int usageError(QTextStream& err, const QString& message) {
    err << "quorvane-admin spot: " << message << "\n"
        << "usage: quorvane-admin spot --form F FILE\n";
    return 2;
}

}  // namespace

int runSpot(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString formText;
    QString path;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--form")) {
            if (i + 1 >= args.size()) {
                return usageError(err, QStringLiteral("--form needs a value"));
            }
            formText = args[++i];
        } else if (path.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            path = args[i];
        } else {
            return usageError(err, QStringLiteral("unexpected argument \"%1\"").arg(args[i]));
        }
    }
    bool formOk = false;
    const int form = formText.toInt(&formOk);
    if (!formOk) {
        return usageError(err, QStringLiteral("--form needs a whole number (0 copied text, 1 HTML)"));
    }
    if (path.isEmpty()) {
        return usageError(err, QStringLiteral("no page file given"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "quorvane-admin spot: cannot read " << path << ": " << file.errorString() << "\n";
        return 1;
    }
    // The page as the library takes it: GBK bytes up to the first zero byte.
    const QByteArray page = file.readAll();

    core::library::ModuleLibrary spot(QCoreApplication::applicationDirPath(), QStringLiteral("spot.so"));
    spot.setErrorHandler([&err](const QString& fileName, const QString& exportName) {
        err << "quorvane-admin spot: cannot use " << fileName
            << (exportName.isEmpty() ? QString() : QLatin1Char(' ') + exportName) << "\n";
    });
    if (!spot.load()) {
        return 1;
    }
    const auto lastIncomplete = reinterpret_cast<IncompleteFn>(spot.resolve("spot_lastSearchIncomplete"));
    if (!lastIncomplete) {
        return 1;
    }
    QStringList incomplete;
    for (const Export& e : kExports) {
        if (!(form == 1 ? e.forHtml : e.forText)) {
            continue;
        }
        const QFunctionPointer symbol = spot.resolve(e.name);
        if (!symbol) {
            return 1;
        }
        QString value;
        switch (e.kind) {
            case Kind::FormText:
                value =
                    core::text::fromGbkResult(reinterpret_cast<FormTextFn>(symbol)(form, page.constData()));
                break;
            case Kind::PageText:
                value = core::text::fromGbkResult(reinterpret_cast<PageTextFn>(symbol)(page.constData()));
                break;
            case Kind::FormDate:
                value = core::time::databaseText(
                    core::time::fromDateValue(reinterpret_cast<FormDateFn>(symbol)(form, page.constData())));
                break;
        }
        if (lastIncomplete() != 0) {
            incomplete << QLatin1String(e.name);
        }
        out << e.name << ": " << escaped(value) << "\n";
    }
    out << "incomplete: "
        << (incomplete.isEmpty() ? QStringLiteral("no")
                                 : QStringLiteral("yes (") + incomplete.join(QLatin1String(", ")) + ')')
        << "\n";
    return 0;
}

}  // namespace quorvane::admin
