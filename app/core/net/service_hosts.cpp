#include "core/net/service_hosts.h"

namespace quorvane::core::net {
namespace {

const QLatin1String kHttp("http://");
const QLatin1String kHttps("https://");

// The setting as given: the variable when set, else the shared default.
QString hostSetting(ServiceRole role) {
    const auto& setting = hosts::serviceHostSetting(role);
    const QByteArray variable(setting.variable.data(), static_cast<qsizetype>(setting.variable.size()));
    // A variable that is set but empty still overrides the default, so the role then has no host
    // and the origin and URL are empty.
    if (qEnvironmentVariableIsSet(variable.constData())) {
        return qEnvironmentVariable(variable.constData()).trimmed();
    }
    return QString::fromLatin1(setting.defaultHost.data(),
                               static_cast<qsizetype>(setting.defaultHost.size()));
}

}  // namespace

QString serviceHost(ServiceRole role) {
    QString host = hostSetting(role);
    for (const QLatin1String scheme : {kHttps, kHttp}) {
        if (host.startsWith(scheme, Qt::CaseInsensitive)) {
            host.remove(0, scheme.size());
            break;
        }
    }
    while (host.endsWith(u'/')) {
        host.chop(1);
    }
    return host;
}

QString serviceOrigin(ServiceRole role) {
    const QString host = serviceHost(role);
    if (host.isEmpty()) {
        return {};
    }
    const bool plainHttp = hostSetting(role).startsWith(kHttp, Qt::CaseInsensitive);
    return (plainHttp ? QString(kHttp) : QString(kHttps)) + host;
}

QString serviceUrl(ServiceRole role, const QString& path) {
    const QString origin = serviceOrigin(role);
    return origin.isEmpty() ? QString() : origin + path;
}

}  // namespace quorvane::core::net
