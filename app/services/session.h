// What one run of the program works with, without any window: the program
// folder, the configuration file, the one database connection, the libraries
// and companion modules, the settings, the logged-in operator and the prompts.
// Created once by the program (or by a test); there are no global singletons.
// Use cases take only the parts they use; windows receive the whole session
// as their AppContext (ui/app_context.h).
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

#include "core/config/ini_file.h"
#include "core/library/companion_modules.h"
#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"
#include "core/session/current_operator.h"
#include "core/settings/settings_text.h"
#include "db/database.h"
#include "services/prompts.h"

namespace quorvane::services {

// Shown once when a statement finds the database server gone or frozen.
inline constexpr QStringView kLostServerMessage =
    u"与数据库服务器的连接中断或服务器无响应，请检查网络后重试。";

class Session {
  public:
    // programFolder holds the libraries and modules; configPath is config.ini.
    Session(QString programFolder, QString configPath, Prompts& prompts);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const QString& programFolder() const { return programFolder_; }
    core::config::IniFile& config() { return config_; }
    // The shared connection (DbConnection).
    db::Database& db() { return db_; }
    Prompts& prompts() { return prompts_; }

    // A library or module of the program folder by file name ("sysutil.so",
    // "spot.so", "print.so", ...), loaded on the first call of one of its exports.
    core::library::ModuleLibrary& module(const QString& fileName);
    core::library::SysutilLibrary& sysutil() { return sysutil_; }
    // Told about every module file or export that cannot be found.
    void setModuleErrorHandler(core::library::ModuleErrorHandler handler);
    // The typed calls into the companion modules; their connection handle is
    // the address of db(), see companion_modules.h.
    core::library::CompanionModules& companions() { return companions_; }

    // The shop browser window that browser.so's loadbrowser returned (0: none);
    // the program closes it when the operator logs out.
    intptr_t browserWindow() const { return browserWindow_; }
    void setBrowserWindow(intptr_t window) { browserWindow_ = window; }

    core::settings::SystemSettings& systemSettings() { return systemSettings_; }
    core::settings::UserConfig& userConfig() { return userConfig_; }
    core::session::CurrentOperator& currentOperator() { return currentOperator_; }

  private:
    QString programFolder_;
    core::config::IniFile config_;
    Prompts& prompts_;
    db::Database db_;
    std::map<QString, std::unique_ptr<core::library::ModuleLibrary>> modules_;
    core::library::ModuleErrorHandler moduleErrorHandler_;
    core::library::SysutilLibrary sysutil_;
    core::library::CompanionModules companions_;
    intptr_t browserWindow_ = 0;
    core::settings::SystemSettings systemSettings_;
    core::settings::UserConfig userConfig_;
    core::session::CurrentOperator currentOperator_;
};

}  // namespace quorvane::services
