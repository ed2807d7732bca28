// The exports of Skin.so, the skin kit. A skin is a style sheet (see
// core/settings/skin_file.h); attaching one sets it as the style sheet of the
// whole application, so every window of the program and of the modules takes
// it at once, also those opened later. Detaching puts back the style sheet the
// application had before the first skin was attached.
//
// The program calls these on its interface thread, like every export.
#include <QApplication>
#include <QFile>
#include <QStringDecoder>

#include "core/settings/skin_file.h"
#include "module_kit.h"
#include "quorvane_modules.h"

#define SKIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvane::skin {
namespace {

// A skin file is a page or two of text; anything far larger is not one.
constexpr qint64 kMaxSkinBytes = 1024 * 1024;

struct KitState {
    bool attached = false;
    // The application's own style sheet from before the first attach.
    QString plainSheet;
    bool aero = false;
};

KitState& state() {
    static KitState kit;
    return kit;
}

QApplication* application() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The skin in the file, or nullopt when the file is missing, unreadable, too
// large, not UTF-8 or has no skin header.
std::optional<core::settings::SkinFile> readSkin(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxSkinBytes + 1);
    if (bytes.size() > kMaxSkinBytes || file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    return core::settings::SkinFile::parse(text);
}

}  // namespace
}  // namespace quorvane::skin

using namespace quorvane::skin;

// 1 when the skin is applied; 0 (and nothing changed) when there is no
// application or the file is no readable skin. password is not used: our skin
// files are not enciphered.
SKIN_EXPORT int QUORVANE_CALL SkinH_AttachEx(const char* skinFile, const char* password) {
    (void)password;
    QApplication* app = application();
    if (!app) {
        return 0;
    }
    const std::optional<quorvane::core::settings::SkinFile> skin =
        readSkin(quorvane::modules::callText(skinFile));
    if (!skin) {
        return 0;
    }
    KitState& kit = state();
    if (!kit.attached) {
        kit.plainSheet = app->styleSheet();
        kit.attached = true;
    }
    app->setStyleSheet(skin->styleSheet());
    return 1;
}

// Puts back the look from before the first skin; 1, also when no skin was
// attached (then nothing changes).
SKIN_EXPORT int QUORVANE_CALL SkinH_Detach(void) {
    KitState& kit = state();
    QApplication* app = application();
    if (kit.attached && app) {
        app->setStyleSheet(kit.plainSheet);
    }
    kit.attached = false;
    kit.plainSheet.clear();
    return 1;
}

// The translucent-frame ("Aero") request. The frame and title bar of a window
// are drawn by the window manager on X11 and by the compositor on Wayland (or
// by Qt's decoration plugin for client-side decorations), not by the
// application, and Qt has no call that makes them translucent: a program can
// only make the whole window translucent, and on X11 only while a compositing
// manager runs. Making the client area see-through would put the order grids
// over whatever lies behind them, so on X11 and Wayland the request is
// recorded and nothing is drawn differently. The result is 1 either way, as the
// program expects from the kit.
SKIN_EXPORT int QUORVANE_CALL SkinH_SetAero(int on) {
    state().aero = on != 0;
    return 1;
}
