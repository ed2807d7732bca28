// What the start-up does about the look of the program, decided from the
// setup section of config.ini: the classic control painting of sysutil, a skin
// of the skin kit, and the kit's Aero effect.
#pragma once

#include <QString>

#include "core/config/ini_file.h"

namespace quorvane::core::settings {

struct AppearancePlan {
    // sysutil XPstyle is called (with window 0) when the system code is below 7.
    bool callClassicStyle = false;
    // Its mode: 1 when style is 1.
    int classicStyleMode = 0;
    // The skin file to attach (program folder/skin/<name>); empty: none.
    QString skinFile;
    // SkinH_SetAero(1) is called.
    bool setAero = false;
};

// systemType is sysutil getSystemType's code; programFolder holds the skin folder.
AppearancePlan planAppearance(const core::config::IniFile& config, int systemType,
                              const QString& programFolder);

}  // namespace quorvane::core::settings
