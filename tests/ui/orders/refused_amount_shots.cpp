// Not a test: pictures of a refused price, for looking at them as the
// operator sees them. Run on a real X display with a window manager (Xvfb and
// openbox) and the test server started with scripts/db, as ctest does:
//   QT_QPA_PLATFORM=xcb QUORVANE_SHOT_DIR=DIR build/tests/refused_amount_shots
// It writes DIR/entry_refused_price.png (the order entry window's line editor
// refusing the price "abc") and DIR/product_refused_price.png (the product
// window refusing the price "xyz"), each taken of the whole screen while the
// message box is up.
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QTableWidget>
#include <QThread>

#include "order_windows_fixture.h"
#include "product_window.h"

namespace quorvane::testing {
namespace {

class RefusedAmountShots : public OrderWindowsTest {
  protected:
    void SetUp() override {
        OrderWindowsTest::SetUp();
        folder_ = qEnvironmentVariable("QUORVANE_SHOT_DIR");
        ASSERT_FALSE(folder_.isEmpty()) << "set QUORVANE_SHOT_DIR";
        QDir().mkpath(folder_);
        // Every message is shown in a real message box over its window and
        // the screen is taken while it is up.
        prompts_.onShow([this](const services::Message& message) {
            QMessageBox box(QMessageBox::Warning,
                            message.title.isEmpty() ? QStringLiteral("提示") : message.title, message.text,
                            QMessageBox::Ok, QApplication::activeWindow());
            box.show();
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                QThread::msleep(50);
            }
            if (!nextShot_.isEmpty()) {
                const QString file = QDir(folder_).filePath(nextShot_);
                EXPECT_EQ(QProcess::execute("import", {"-window", "root", file}), 0) << file.toStdString();
                nextShot_.clear();
            }
            box.close();
        });
    }
    static void wait() {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(50);
        }
    }

    QString folder_;
    QString nextShot_;
};

TEST_F(RefusedAmountShots, EntryAndProductWindows) {
    QPointer<orders::EntryWindow> entry = openEntry();
    ASSERT_TRUE(entry);
    entry->move(40, 40);
    fillDelivery(entry, "TB-1001");
    addFreeLine(entry, "手工杯垫", "12.5", "2", "");
    wait();
    nextShot_ = "entry_refused_price.png";
    box(entry, "产品名称框")->setText("羊毛围巾");
    box(entry, "价格框")->setText("abc");
    box(entry, "数量框")->setText("1");
    button(entry, "添加订单加入按钮")->click();
    EXPECT_EQ(prompts_.lastText(), "销售价格：“abc”不是有效的金额");
    entry->close();

    auto* window = new product::ProductWindow(db_, prompts_, {}, nullptr);
    window->show();
    window->move(60, 40);
    window->findChild<QLineEdit*>("产品编号框")->setText("B1");
    window->findChild<QLineEdit*>("产品名称框")->setText(QStringLiteral("半身裙"));
    const int row = window->addVariantRow({{}, QStringLiteral("红色"), "40", "xyz", "12", std::nullopt});
    auto* grid = window->findChild<QTableWidget*>("颜色表格");
    grid->setCurrentCell(row, product::ProductWindow::PriceColumn);
    window->activateWindow();
    wait();
    nextShot_ = "product_refused_price.png";
    EXPECT_FALSE(window->save());
    EXPECT_EQ(prompts_.lastText(), "颜色“红色”的价格：“xyz”不是有效的金额");
    window->close();
}

}  // namespace
}  // namespace quorvane::testing
