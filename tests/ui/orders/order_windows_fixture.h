// The order entry and modification windows over the orders area of
// OrdersAreaTest: a catalogue, shop accounts, and helpers that drive the
// line editor and the form as the operator does.
#pragma once

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "entry_window.h"
#include "modification_window.h"
#include "order_windows.h"
#include "orders_area_fixture.h"

namespace quorvane::testing {

class OrderWindowsTest : public OrdersAreaTest {
  protected:
    void SetUp() override {
        OrdersAreaTest::SetUp();
        for (const auto& [login, type] : {std::pair{"shop_a", 0}, std::pair{"shop_b", 1}}) {
            db::Query q = db_.run("insert into `account` values (NULL, ?, ?, ?)",
                                  {QString::fromUtf8(login), QStringLiteral("cipher-") + login, type});
            ASSERT_TRUE(q.ok()) << q.error().toStdString();
        }
    }
    void TearDown() override {
        QList<QPointer<orders::OrderFormWindow>> open;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<orders::OrderFormWindow*>(window)) {
                open << form;
            }
        }
        qDeleteAll(open);
        windows_.reset();
        OrdersAreaTest::TearDown();
    }

    // The area with its order windows.
    void createWindows() {
        createArea();
        windows_ = std::make_unique<orders::OrderWindows>(*context_, area(), nullptr);
    }
    orders::EntryWindow* openEntry() {
        if (!windows_) {
            createWindows();
        }
        return active(windows_->openEntryWindow());
    }
    // The window made the active one, so that focus moves as the operator sees it.
    template <typename T>
    static T* active(T* window) {
        if (window) {
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window, 2000));
        }
        return window;
    }

    template <typename T = QWidget>
    static T* control(QWidget* window, const QString& name) {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
        return found;
    }
    static QLineEdit* box(QWidget* window, const QString& suffix) {
        auto* form = static_cast<orders::OrderFormWindow*>(window);
        return control<QLineEdit>(window, form->prefix() + suffix);
    }
    static QComboBox* combo(QWidget* window, const QString& suffix) {
        auto* form = static_cast<orders::OrderFormWindow*>(window);
        return control<QComboBox>(window, form->prefix() + suffix);
    }
    static QPushButton* button(QWidget* window, const QString& name) {
        return control<QPushButton>(window, name);
    }
    static QListWidget* picker(QWidget* window) { return control<QListWidget>(window, "列表框1"); }

    // Types into a box key by key, as the operator does.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
            } else {
                // A character typed through an input method: a key event with its text.
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    static void key(QWidget* widget, Qt::Key k) { QTest::keyClick(widget, k); }

    // A free-text line through the line editor.
    static void addFreeLine(orders::OrderFormWindow* window, const QString& name, const QString& price = "10",
                            const QString& quantity = "1", const QString& discount = "") {
        box(window, "产品名称框")->setText(name);
        box(window, "价格框")->setText(price);
        box(window, "数量框")->setText(quantity);
        box(window, "优惠框")->setText(discount);
        button(window, window->prefix() + "加入按钮")->click();
    }
    static void fillDelivery(QWidget* window, const QString& number = {}) {
        box(window, "姓名框")->setText("王五");
        box(window, "手机框")->setText("13900000000");
        box(window, "地址框")->setText("上海市浦东新区");
        box(window, "编号框")->setText(number);
    }
    // Lets the closed windows be deleted.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    static QByteArray png(const QColor& colour, int size = 40) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    static QColor shownColour(const QLabel* label) {
        const QImage image = label->pixmap().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    // A file of the temporary folder with these bytes.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = configDir_.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QString count(const QString& table, const QString& where = QStringLiteral("1"),
                  const QVariantList& values = {}) {
        return scalar(db_, "select count(*) as v from `" + table + "` where " + where, values);
    }
    QString lastOrderId() { return scalar(db_, "select max(id) as v from `order`"); }

    std::unique_ptr<orders::OrderWindows> windows_;
};

}  // namespace quorvane::testing
