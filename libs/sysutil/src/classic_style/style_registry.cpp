#include "classic_style/style_registry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "classic_style/classic_style.h"

namespace sysutil::classic {
namespace {

// A pressed scroll bar is repainted this often while the button is held.
constexpr int kPressedRepaintMs = 20;

// Every widget of the tree under `root`, the root first, then each child with
// its own children in turn.
template <typename Visit>
void walk(QWidget* root, const Visit& visit) {
    visit(root);
    for (QObject* child : root->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            walk(widget, visit);
        }
    }
}

}  // namespace

StyleRegistry::StyleRegistry() : style_(new ClassicStyle) {
    style_->setParent(this);
}

StyleRegistry* StyleRegistry::forCallingThread() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        return nullptr;
    }
    // Kept for the rest of the process: styled widgets may point at its style
    // until they are destroyed (the library stays loaded to the end).
    static StyleRegistry* registry = new StyleRegistry;
    return registry;
}

bool StyleRegistry::takeOver(QWidget* widget) {
    if (!widget || records_.contains(widget)) {
        return false;
    }
    const std::optional<ControlKind> kind = classifyControl(widget);
    if (!kind) {
        return false;
    }
    Record record;
    record.kind = *kind;
    // A part painted with another control carries the classic style already;
    // its own look is the application's.
    record.hadOwnStyle = widget->testAttribute(Qt::WA_SetStyle) && widget->style() != style_;
    if (record.hadOwnStyle) {
        record.ownStyle = widget->style();
    }
    record.hover = widget->testAttribute(Qt::WA_Hover);
    record.destroyed =
        connect(widget, &QObject::destroyed, this, [this](QObject* object) { forgetDestroyed(object); });
    if (*kind == ControlKind::ScrollBar) {
        record.pressRepaint = new QTimer(this);
        record.pressRepaint->setInterval(kPressedRepaintMs);
        connect(record.pressRepaint, &QTimer::timeout, widget, qOverload<>(&QWidget::update));
        widget->installEventFilter(this);
    }
    styleParts(widget, record);
    records_.insert(widget, record);
    widget->setStyle(style_);
    widget->update();
    return true;
}

void StyleRegistry::styleParts(QWidget* widget, Record& record) {
    QList<QWidget*> parts;
    if (record.kind == ControlKind::FramedBox) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
            parts = {area->horizontalScrollBar(), area->verticalScrollBar()};
        }
    } else if (record.kind == ControlKind::MonthCalendar) {
        parts = widget->findChildren<QWidget*>();
    }
    for (QWidget* part : parts) {
        // Only parts in the application's style: a part with a style of its
        // own, or one taken over on its own, keeps what it has.
        if (part && !records_.contains(part) && !part->testAttribute(Qt::WA_SetStyle)) {
            part->setStyle(style_);
            record.parts.append(part);
        }
    }
}

void StyleRegistry::restoreParts(const Record& record) {
    for (const QPointer<QWidget>& part : record.parts) {
        if (part && !records_.contains(part.data()) && part->style() == style_) {
            part->setStyle(nullptr);
        }
    }
}

bool StyleRegistry::giveBack(QWidget* widget) {
    auto it = records_.find(widget);
    if (it == records_.end()) {
        return false;
    }
    Record record = *it;
    records_.erase(it);
    release(record);
    restoreParts(record);
    widget->removeEventFilter(this);
    widget->setStyle(record.hadOwnStyle ? record.ownStyle.data() : nullptr);
    widget->setAttribute(Qt::WA_Hover, record.hover);
    widget->update();
    return true;
}

bool StyleRegistry::turnOnForThread() {
    if (threadWide_) {
        return false;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        walk(top, [this](QWidget* widget) { takeOver(widget); });
    }
    qApp->installEventFilter(this);
    threadWide_ = true;
    return true;
}

bool StyleRegistry::turnOffForThread() {
    if (!threadWide_) {
        return false;
    }
    qApp->removeEventFilter(this);
    threadWide_ = false;
    const QList<QObject*> styled = records_.keys();
    for (QObject* object : styled) {
        giveBack(static_cast<QWidget*>(object));
    }
    return true;
}

void StyleRegistry::release(Record& record) {
    disconnect(record.destroyed);
    delete record.pressRepaint;
    record.pressRepaint = nullptr;
}

void StyleRegistry::forgetDestroyed(QObject* object) {
    auto it = records_.find(object);
    if (it == records_.end()) {
        return;
    }
    release(*it);
    records_.erase(it);
    // The last styled control is gone: later controls stay plain.
    if (records_.isEmpty() && threadWide_) {
        qApp->removeEventFilter(this);
        threadWide_ = false;
    }
}

void StyleRegistry::takeOverLater(QWidget* widget) {
    // A child is announced while its constructor still runs; its kind is
    // known once control returns to the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, child = QPointer<QWidget>(widget)] {
            if (child && threadWide_) {
                takeOver(child);
            }
        },
        Qt::QueuedConnection);
}

void StyleRegistry::scrollBarPressed(QWidget* bar, Record& record, bool pressed) {
    if (!record.pressRepaint) {
        return;
    }
    if (pressed) {
        bar->update();
        if (!record.pressRepaint->isActive()) {
            record.pressRepaint->start();
        }
    } else {
        record.pressRepaint->stop();
    }
}

bool StyleRegistry::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
            if (threadWide_ && watched->isWidgetType()) {
                takeOver(static_cast<QWidget*>(watched));
            }
            break;
        case QEvent::ChildAdded:
            if (threadWide_) {
                QObject* child = static_cast<QChildEvent*>(event)->child();
                if (child->isWidgetType()) {
                    takeOverLater(static_cast<QWidget*>(child));
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) {
                break;
            }
            auto it = records_.find(watched);
            if (it != records_.end() && it->kind == ControlKind::ScrollBar) {
                scrollBarPressed(static_cast<QWidget*>(watched), *it,
                                 event->type() == QEvent::MouseButtonPress);
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sysutil::classic
