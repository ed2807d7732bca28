#include "ui/window_frame.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace quorvane::ui {
namespace {

// In each direction with a nominal size: that size, or the least the layout
// needs when that is more. Without one: the size the layout prefers.
QSize neededSize(QWidget* window, QSize nominal) {
    if (QLayout* layout = window->layout()) {
        layout->activate();
    }
    const QSize least = window->minimumSizeHint();
    const QSize preferred = window->sizeHint().expandedTo(least);
    return {nominal.width() > 0 ? qMax(least.width(), nominal.width()) : preferred.width(),
            nominal.height() > 0 ? qMax(least.height(), nominal.height()) : preferred.height()};
}

}  // namespace

void fixSizeToContents(QWidget* window, QSize nominal) {
    window->setFixedSize(neededSize(window, nominal));
    // The title bar's buttons follow these hints only when the window asks for
    // its own set: title, menu and close (and minimise for a main-level
    // window), never maximise.
    Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (window->windowType() != Qt::Dialog) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    window->setWindowFlags(flags & ~Qt::WindowMaximizeButtonHint);
}

void sizeToContents(QWidget* window, QSize nominal) {
    const QSize size = neededSize(window, nominal);
    window->setMinimumSize(size);
    window->resize(size);
}

void centreOverOwner(QWidget* window, const QWidget* owner) {
    if (!owner) {
        owner = window->parentWidget();
    }
    if (!owner || !owner->window()->isVisible()) {
        return;
    }
    // The client areas are centred on each other; a window not shown yet has
    // no frame, so it is taken to get one like its owner's.
    const QWidget* over = owner->window();
    const QPoint frameOffset = over->geometry().topLeft() - over->frameGeometry().topLeft();
    const QSize frameExtra = over->frameGeometry().size() - over->geometry().size();
    QRect placed(QPoint(0, 0), window->size());
    placed.moveCenter(over->geometry().center());
    placed.translate(-frameOffset);
    placed.setSize(window->size() + frameExtra);
    if (const QScreen* screen = over->screen()) {
        const QRect available = screen->availableGeometry();
        placed.moveRight(qMin(placed.right(), available.right()));
        placed.moveBottom(qMin(placed.bottom(), available.bottom()));
        placed.moveLeft(qMax(placed.left(), available.left()));
        placed.moveTop(qMax(placed.top(), available.top()));
    }
    window->move(placed.topLeft());
}

}  // namespace quorvane::ui
