// Qt's own texts in Chinese: the standard buttons of message boxes ("确定",
// "取消", "是", "否"), the file, print and colour dialogs and the context menus
// of edit boxes speak the program's language.
#pragma once

#include <QString>

class QTranslator;

namespace quorvane::ui {

// The name of Qt's translation file the program loads.
inline constexpr const char* kQtTranslation = "qtbase_zh_CN";

// Loads Qt's Chinese translation from Qt's translation folder and installs it
// in the running application. Returns the installed translator (owned by the
// application object), or null when the file is missing: Qt's own texts then
// stay in English and nothing else changes.
QTranslator* installQtTranslations();

// Where the translation is looked for.
QString qtTranslationsFolder();

}  // namespace quorvane::ui
