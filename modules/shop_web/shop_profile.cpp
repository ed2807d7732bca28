#include "shop_profile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <QVariant>
#include <QWebEngineProfile>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::shopweb {

namespace {

// The folder name of a shop login: a digest, since a login may hold any
// character and names nothing the folder listing should show.
QString profileKey(int marketplace, const QString& loginId) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::number(marketplace) + '|' + loginId.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("shop-%1").arg(QString::fromLatin1(digest.toHex().left(24)));
}

bool privateFolder(const QString& path) {
    if (!QDir().mkpath(path)) {
        return false;
    }
    return ::chmod(QFile::encodeName(path).constData(), S_IRWXU) == 0;
}

bool sandboxOff = false;

}  // namespace

void prepareWebEngine() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    // The variable is read once, when the first page or profile starts the
    // browser engine; a value the user set is left alone.
    const bool asked = qEnvironmentVariable("QUORVANE_WEBENGINE_NO_SANDBOX") == QLatin1String("1");
    if ((::geteuid() == 0 || asked) && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        sandboxOff = true;
    }
    sandboxOff = sandboxOff || qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") == QLatin1String("1");
    // The engine's own entries (the page's context menu, download messages)
    // speak Chinese like the rest of the program, whatever the system's
    // language is.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        auto* translator = new QTranslator(application);
        if (!translator->load(QStringLiteral("qtwebengine_zh_CN"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            !QCoreApplication::installTranslator(translator)) {
            delete translator;
        }
    }
}

bool sandboxTurnedOff() {
    return sandboxOff;
}

QString shopProfileFolder(int marketplace, const QString& loginId) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty()) {
        return {};
    }
    const QString parent = data + QStringLiteral("/shop-browser");
    const QString folder = parent + u'/' + profileKey(marketplace, loginId);
    if (!privateFolder(parent) || !privateFolder(folder)) {
        return {};
    }
    return folder;
}

QWebEngineProfile* shopProfile(int marketplace, const QString& loginId) {
    prepareWebEngine();
    // The registry is a property of the application object, so that the
    // shop browser and ppsync, two libraries with their own copy of this
    // code, find each other's profile.
    const QByteArray property = "quorvane.shopProfile." + profileKey(marketplace, loginId).toLatin1();
    QCoreApplication* app = QCoreApplication::instance();
    if (auto* known =
            qobject_cast<QWebEngineProfile*>(app->property(property.constData()).value<QObject*>())) {
        return known;
    }
    const QString folder = shopProfileFolder(marketplace, loginId);
    QWebEngineProfile* profile = nullptr;
    if (folder.isEmpty()) {
        // Without a folder of its own the session lasts as long as the program.
        profile = new QWebEngineProfile(app);
    } else {
        profile = new QWebEngineProfile(profileKey(marketplace, loginId), app);
        profile->setPersistentStoragePath(folder + QStringLiteral("/storage"));
        profile->setCachePath(folder + QStringLiteral("/cache"));
        // A shop logs in once: its session cookie outlives the program too.
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    }
    app->setProperty(property.constData(), QVariant::fromValue<QObject*>(profile));
    return profile;
}

}  // namespace quorvane::shopweb
