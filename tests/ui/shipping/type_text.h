// Typing into a widget key by key, Chinese text included (QTest::keyClicks
// takes ASCII only).
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace quorvane::testing {

// Types text key by key, as the operator does (Chinese included).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

}  // namespace quorvane::testing
