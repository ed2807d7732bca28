/*
 * Checks planAppearance against a table of [setup] keys. Each case writes its keys into a fresh
 * config.ini, plans for the given system type with "/prog" as the program folder, and compares the
 * four plan fields, naming the case in any failure message.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/settings/appearance.h"
#include "support/qt_printers.h"

namespace quorvane::core::settings {
namespace {

// One table row: the keys to write, the system type to plan for, and the plan values expected.
struct Case {
    const char* what;
    QList<std::pair<QString, QString>> setup;  // keys written into [setup]
    // Passed as planAppearance's second argument: 0 in every row but one, which uses 7.
    int systemType;
    bool classic;
    int classicMode;
    QString skinFile;
    bool aero;
};

TEST(AppearancePlan, FollowsStyleSkinAndAeroKeys) {
    const Case cases[] = {
        {"no keys at all", {}, 0, true, 0, "", false},
        {"no skin key: no skin, no Aero even when asked", {{"aero", "1"}}, 0, true, 0, "", false},
        {"skin 1 with Aero", {{"skin", "1"}, {"aero", "1"}}, 0, true, 0, "", true},
        {"a skin file", {{"skin", "blue.she"}, {"style", "0"}}, 0, true, 0, "/prog/skin/blue.she", false},
        {"the classic style wins over a skin", {{"skin", "blue.she"}, {"style", "1"}}, 0, true, 1, "", false},
        {"a skin file leaves no Aero",
         {{"skin", "blue.she"}, {"aero", "1"}},
         0,
         true,
         0,
         "/prog/skin/blue.she",
         false},
        {"newer systems skip the classic style", {{"style", "1"}}, 7, false, 0, "", false},
        {"values that are no numbers",
         {{"style", "x1"}, {"skin", "1abc"}, {"aero", "yes"}},
         0,
         true,
         0,
         "",
         false},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so keys written for earlier cases do not carry over.
        QTemporaryDir dir;
        core::config::IniFile ini(dir.filePath("config.ini"));
        for (const auto& [key, value] : c.setup) {
            ASSERT_TRUE(ini.write("setup", key, value));
        }
        // Skin file paths are built under this folder, as the expected "/prog/skin/blue.she"
        // shows.
        const AppearancePlan plan = planAppearance(ini, c.systemType, "/prog");
        EXPECT_EQ(plan.callClassicStyle, c.classic) << c.what;
        EXPECT_EQ(plan.classicStyleMode, c.classicMode) << c.what;
        EXPECT_EQ(plan.skinFile, c.skinFile) << c.what;
        EXPECT_EQ(plan.setAero, c.aero) << c.what;
    }
}

}  // namespace
}  // namespace quorvane::core::settings
