#include "core/settings/appearance.h"

#include "core/settings/settings_text.h"

namespace quorvane::core::settings {

AppearancePlan planAppearance(const core::config::IniFile& config, int systemType,
                              const QString& programFolder) {
    const QString setup = QStringLiteral("setup");
    auto number = [&](const QString& key, const QString& defaultValue) {
        return leadingNumber(config.read(setup, key, defaultValue));
    };

    AppearancePlan plan;
    if (systemType < 7) {
        plan.callClassicStyle = true;
        plan.classicStyleMode = number(QStringLiteral("style"), QStringLiteral("0")) == 1 ? 1 : 0;
    }
    // A skin only when skin names something other than "1" and the classic
    // style is off; the name is read again with its own default.
    if (number(QStringLiteral("skin"), QStringLiteral("1")) != 1 &&
        number(QStringLiteral("style"), QStringLiteral("0")) != 1) {
        plan.skinFile = programFolder + QStringLiteral("/skin/") +
                        config.read(setup, QStringLiteral("skin"), QStringLiteral("skinh.she"));
    }
    // The Aero effect is asked for only when skin holds "1" (no skin).
    if (number(QStringLiteral("aero"), QStringLiteral("0")) == 1 &&
        number(QStringLiteral("skin"), QStringLiteral("0")) == 1) {
        plan.setAero = true;
    }
    return plan;
}

}  // namespace quorvane::core::settings
