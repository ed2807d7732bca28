/*
 * Checks ModuleLibrary opening a module from the folder in QUORVANE_BIN_DIR, SysutilLibrary's
 * typed wrappers over it, and how a missing file or export is reported.
 */
#include <gtest/gtest.h>

#include "core/library/module_library.h"
#include "core/library/sysutil_library.h"

namespace quorvane::core::library {
namespace {

QString binDir() {
    return qEnvironmentVariable("QUORVANE_BIN_DIR");
}

TEST(ModuleLibrary, CallsSysutilThroughTypedWrappers) {
    ModuleLibrary module(binDir(), "sysutil.so");
    SysutilLibrary sysutil(module);
    // 中 becomes its two GBK bytes, percent-encoded, and the space becomes %20.
    EXPECT_EQ(sysutil.urlCode(QStringLiteral("中 a")), "%D6%D0%20a");
    const QString cipher = sysutil.encryption(QStringLiteral("密码"));
    EXPECT_FALSE(cipher.isEmpty());
    EXPECT_EQ(sysutil.decrypt(cipher), QStringLiteral("密码"));
    EXPECT_EQ(sysutil.changdate(39877.5, 2), "2009-03-05 12:00:00");
}

TEST(ModuleLibrary, ReportsAMissingFileAndAMissingExport) {
    QStringList reports;
    auto handler = [&reports](const QString& file, const QString& exportName) {
        reports << file + "/" + exportName;
    };
    ModuleLibrary missing(binDir(), "nosuchmodule.so");
    missing.setErrorHandler(handler);
    SysutilLibrary broken(missing);
    // Through a missing file the wrappers answer an empty string or 0.
    EXPECT_EQ(broken.urlCode("x"), QString());
    EXPECT_EQ(broken.getSystemType(), 0);

    ModuleLibrary module(binDir(), "sysutil.so");
    module.setErrorHandler(handler);
    EXPECT_EQ(module.resolve("NoSuchExport"), nullptr);
    // The missing file is reported once per call, with an empty export name; the missing export is
    // reported with its name.
    EXPECT_EQ(reports, QStringList({"nosuchmodule.so/", "nosuchmodule.so/", "sysutil.so/NoSuchExport"}));
}

}  // namespace
}  // namespace quorvane::core::library
