// The controls painted in the classic look, and the switch that paints every
// control of the interface thread.
//
// Taking a control over gives it the classic style (keeping the style it had);
// giving it back restores that style and its hover setting, so it looks
// exactly as before. Thread-wide painting takes over every existing control
// and, through an application event filter, every control shown or created
// later; destroying the last styled control while it is on turns it off.
#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStyle>

#include "classic_style/control_kind.h"

class QTimer;
class QWidget;

namespace sysutil::classic {

class ClassicStyle;

class StyleRegistry : public QObject {
  public:
    // The registry of the calling thread when it is the thread of a
    // QApplication; null otherwise (no widgets to paint).
    static StyleRegistry* forCallingThread();

    // False when the widget is already taken over or of no painted kind.
    bool takeOver(QWidget* widget);
    // False when the widget is not taken over.
    bool giveBack(QWidget* widget);
    // False when thread-wide painting is already on (respectively off).
    bool turnOnForThread();
    bool turnOffForThread();

    bool threadWide() const { return threadWide_; }
    int count() const { return static_cast<int>(records_.size()); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    StyleRegistry();

    struct Record {
        ControlKind kind = ControlKind::PushButton;
        // The style the widget had set on itself; null when it used the
        // application's style.
        QPointer<QStyle> ownStyle;
        bool hadOwnStyle = false;
        bool hover = false;
        QMetaObject::Connection destroyed;
        // Repaints a scroll bar while the left button holds it.
        QTimer* pressRepaint = nullptr;
        // Parts painted with the control (a box's own scroll bars, a month
        // calendar's inner widgets) that are not taken over on their own;
        // they go back to the application's style with it.
        QList<QPointer<QWidget>> parts;
    };

    void release(Record& record);
    void styleParts(QWidget* widget, Record& record);
    void restoreParts(const Record& record);
    void forgetDestroyed(QObject* object);
    void takeOverLater(QWidget* widget);
    void scrollBarPressed(QWidget* bar, Record& record, bool pressed);

    ClassicStyle* style_;
    QHash<QObject*, Record> records_;
    bool threadWide_ = false;
};

}  // namespace sysutil::classic
