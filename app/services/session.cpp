#include "services/session.h"

namespace quorvane::services {

Session::Session(QString programFolder, QString configPath, Prompts& prompts)
    : programFolder_(std::move(programFolder)),
      config_(std::move(configPath)),
      prompts_(prompts),
      sysutil_(module(QStringLiteral("sysutil.so"))),
      companions_(
          [this](const QString& fileName) -> core::library::ModuleLibrary& { return module(fileName); },
          reinterpret_cast<intptr_t>(&db_)) {
    // One message for a lost or frozen server, whichever command met it; the
    // connection opens again on the next command.
    db_.setConnectionLostHandler([this] { prompts_.error(kLostServerMessage.toString()); });
}

core::library::ModuleLibrary& Session::module(const QString& fileName) {
    auto it = modules_.find(fileName);
    if (it == modules_.end()) {
        auto created = std::make_unique<core::library::ModuleLibrary>(programFolder_, fileName);
        // The handler is looked up at report time, so one set later still applies.
        created->setErrorHandler([this](const QString& file, const QString& exportName) {
            if (moduleErrorHandler_) {
                moduleErrorHandler_(file, exportName);
            }
        });
        it = modules_.emplace(fileName, std::move(created)).first;
    }
    return *it->second;
}

void Session::setModuleErrorHandler(core::library::ModuleErrorHandler handler) {
    moduleErrorHandler_ = std::move(handler);
}

}  // namespace quorvane::services
