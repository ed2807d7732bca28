// The order entry and modification windows over the orders area of
// OrdersAreaTest: a catalogue, shop accounts, and helpers that drive the
// line editor and the form as the operator does.
#pragma once

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/text/gbk_text.h"
#include "db/account_repository.h"
#include "order_windows/entry_window.h"
#include "order_windows/modification_window.h"
#include "order_windows/order_windows.h"
#include "orders_area_fixture.h"
#include "support/fake_web_server.h"
#include "support/test_environment.h"
#include "support/test_pictures.h"

namespace quorvane::testing {

struct FakeMarketplaceShop;

class OrderWindowsTest : public OrdersAreaTest {
    friend struct FakeMarketplaceShop;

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
    // The lines grid 表格 and its cells.
    static QTableView* linesGrid(QWidget* window) {
        auto* form = static_cast<orders::OrderFormWindow*>(window);
        return control<QTableView>(window, form->prefix() + "表格");
    }
    static QString gridCell(QTableView* grid, int row, int column) {
        return grid->model()->index(row, column).data().toString();
    }
    static void setCurrentCell(QTableView* grid, int row, int column) {
        grid->setCurrentIndex(grid->model()->index(row, column));
    }
    static void doubleClickCell(QTableView* grid, int row, int column) {
        emit grid->doubleClicked(grid->model()->index(row, column));
    }
    // One field of each line of the window, entry n for row n.
    static QStringList lineField(const orders::OrderFormWindow* window,
                                 QString core::orders::DraftLine::*field) {
        QStringList values;
        for (const core::orders::DraftLine& line : window->lineModel().lines()) {
            values << line.*field;
        }
        return values;
    }
    // The stored line ids of the lines that were stored when the window opened.
    static QStringList storedLineIds(const orders::OrderFormWindow* window) {
        QStringList ids = lineField(window, &core::orders::DraftLine::storedLineId);
        ids.removeAll(QString());
        return ids;
    }
    static QListWidget* picker(QWidget* window) { return control<QListWidget>(window, "列表框1"); }
    // Where the picker stands under a box: right below it, as wide as it.
    static QRect underBox(QWidget* window, const QString& suffix, int height) {
        const QLineEdit* under = box(window, suffix);
        return {under->mapTo(window, QPoint(0, under->height())), QSize(under->width(), height)};
    }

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

    static QByteArray png(const QColor& colour, int size = 40) { return pngPicture(colour, size); }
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

    // The shop of the fake marketplace as a stored first-marketplace account,
    // its password enciphered as the settings window stores it.
    void addMarketplaceShop(const QString& login, const QString& password) {
        accounts::AccountRepository accounts(context_->db(), context_->sysutil());
        const accounts::EncipheredPassword cipher = accounts.encipherPassword(password);
        ASSERT_EQ(cipher.problem, accounts::ValueProblem::None);
        ASSERT_TRUE(accounts.add(login, cipher.cipherText, 0).has_value());
    }

    std::unique_ptr<orders::OrderWindows> windows_;
};

// A fake marketplace on 127.0.0.1 whose shop is a stored account of the order
// windows: it accepts the shop's login, serves the trade page of order
// 123456789012 (three items) and the item pictures. The clipboard starts
// empty.
struct FakeMarketplaceShop {
    static inline const QString kLogin = QStringLiteral("小熊服饰店");
    static inline const QString kPassword = QStringLiteral("p@ss 密码&1");

    void open(OrderWindowsTest& test) {
        ASSERT_TRUE(server.isListening());
        test.addMarketplaceShop(kLogin, kPassword);
        server.serveMarketplace(core::text::toGbk(kLogin), core::text::toGbk(kPassword));
        QFile page(dataFile("capture/tb_fetched_three_items.html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        server.addTradePage("123456789012",
                            page.readAll().replace("http://img.example.com", "http://" + server.hostPort()));
        for (int item = 1; item <= 3; ++item) {
            const QByteArray picture = OrderWindowsTest::png(QColor::fromHsv(item * 100, 255, 255));
            pictures << picture;
            server.route(QStringLiteral("/bao/uploaded/i1/654321000%1_sum.jpg").arg(item).toLatin1(),
                         [picture](const HttpRequest&) { return HttpResponse::page(picture, "image/png"); });
        }
        QGuiApplication::clipboard()->clear();
    }

    // The delivery boxes of an order window, as one text to compare.
    static QString delivery(QWidget* window) {
        QStringList values;
        for (const char* suffix : {"昵称框", "编号框", "姓名框", "手机框", "电话框", "邮编框", "地址框"}) {
            values << OrderWindowsTest::box(window, QString::fromUtf8(suffix))->text();
        }
        return values.join('|');
    }

    FakeWebServer server;
    ScopedEnv login{"QUORVANE_HOST_LOGIN", server.httpHost()};
    ScopedEnv trade{"QUORVANE_HOST_TRADE", server.httpHost()};
    QList<QByteArray> pictures;
};

}  // namespace quorvane::testing
