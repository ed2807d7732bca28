#include "core/net/service_hosts.h"

namespace quorvane::core::net {

QString serviceHost(ServiceRole role) {
    const auto& setting = hosts::serviceHostSetting(role);
    const QByteArray variable(setting.variable.data(), static_cast<qsizetype>(setting.variable.size()));
    if (qEnvironmentVariableIsSet(variable.constData())) {
        return qEnvironmentVariable(variable.constData()).trimmed();
    }
    return QString::fromLatin1(setting.defaultHost.data(),
                               static_cast<qsizetype>(setting.defaultHost.size()));
}

QString serviceUrl(ServiceRole role, const QString& path) {
    const QString host = serviceHost(role);
    return host.isEmpty() ? QString() : QStringLiteral("http://") + host + path;
}

}  // namespace quorvane::core::net
