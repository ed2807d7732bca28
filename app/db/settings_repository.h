// The settings rows: the operator's `config` row, the `setup` rows 'system'
// and 'bumen', and the enabled carriers of the settings window.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "db/database.h"

namespace quorvane::db {

struct CarrierChoice {
    QString id;  // express.id
    QString name;
};

// What a read found: nullopt when the statement failed, an empty optional
// value when no row exists.
template <typename T>
using ReadResult = std::optional<std::optional<T>>;

class SettingsRepository {
  public:
    explicit SettingsRepository(db::Database& db) : db_(db) {}

    // The `config` value of an operator.
    ReadResult<QString> userConfigValue(const QString& operatorId);
    // The `setup` value of 'system' and of 'bumen'.
    ReadResult<QString> systemValue();
    ReadResult<QString> departmentsValue();
    // The carriers with `status` = 1, in server order; nullopt when the
    // statement fails.
    std::optional<QList<CarrierChoice>> enabledCarriers();

    // Stores the operator's `config` value: updates the row, or inserts one when
    // the operator has none. False when a statement fails.
    bool saveUserConfig(const QString& operatorId, const QString& value);
    // Updates the operator's `config` value only where the row exists.
    bool updateUserConfig(const QString& operatorId, const QString& value);
    // Stores the 'system' and the 'bumen' value; a missing row is added.
    bool saveSystemValue(const QString& value);
    bool saveDepartmentsValue(const QString& value);

  private:
    ReadResult<QString> setupValue(const QString& sql);
    bool setupRowExists(const QString& projet, bool& exists);
    // Writes the value of the setup row of projet, adding the row when missing.
    bool saveSetupValue(const QString& projet, const QString& value);

    db::Database& db_;
};

}  // namespace quorvane::db
