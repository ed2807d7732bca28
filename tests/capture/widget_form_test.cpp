// Recognition into real widgets named as in the order windows, through the
// recognise button, as an order window wires it.
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "capture/widget_form.h"
#include "capture_fixture.h"
#include "core/text/gbk_text.h"
#include "support/fake_web_server.h"
#include "support/qt_printers.h"

namespace quorvane::testing {
namespace {

using capture::WidgetForm;
using capture::WindowKind;

// The controls recognition touches, named as in the order windows, with a
// lines grid and its LineLists, wired as a window wires its recognise button.
class OrderWindowStandIn : public QWidget {
  public:
    // Each control is named through WidgetForm::controlName(kind, suffix), so the WidgetForm finds
    // it by name. The source box, the hidden type box and `passwords_` are filled from `accounts`
    // in one order, so index i means the same account in all three.
    OrderWindowStandIn(WindowKind kind, services::Prompts& prompts, capture::Recogniser& recogniser,
                       const QList<capture::ShopAccount>& accounts)
        : kind_(kind) {
        auto* layout = new QVBoxLayout(this);
        // Returns the widget so each caller can cast it back to the concrete type it just created.
        auto add = [&](QWidget* widget, const QString& suffix) {
            widget->setObjectName(WidgetForm::controlName(kind, suffix));
            layout->addWidget(widget);
            return widget;
        };
        auto* source = static_cast<QComboBox*>(add(new QComboBox, QStringLiteral("来源组合框")));
        auto* types = static_cast<QComboBox*>(add(new QComboBox, QStringLiteral("类型组合框")));
        // Holds each account's type as text, one entry per source entry. Recognition picks it with
        // the source box.
        types->hide();
        for (const capture::ShopAccount& account : accounts) {
            source->addItem(account.loginId);
            types->addItem(QString::number(account.type));
            passwords_.append(account.encipheredPassword);
        }
        auto* orderType = static_cast<QComboBox*>(add(new QComboBox, QStringLiteral("临时组合框")));
        orderType->addItems(
            {QStringLiteral("临时订单"), QStringLiteral("买家付款"), QStringLiteral("货到付款")});
        orderType->setCurrentIndex(1);
        // A known starting value, so a test can see whether recognition set the date.
        add(new QDateTimeEdit(QDateTime(QDate(2000, 1, 1), QTime(0, 0))), QStringLiteral("日期框"));
        // The suffixes are const char*, hence fromUtf8 when naming.
        for (const char* suffix : {"昵称框", "编号框", "姓名框", "电话框", "手机框", "邮编框", "地址框"}) {
            add(new QLineEdit, QString::fromUtf8(suffix));
        }
        add(new QPlainTextEdit, QStringLiteral("备注框"));
        // Eight columns, matching the eight cells per line that both hooks copy.
        grid_ = static_cast<QTableWidget*>(add(new QTableWidget(0, 8), QStringLiteral("表格")));
        auto* button = static_cast<QPushButton*>(
            add(new QPushButton(QStringLiteral("一键自动识别订货人信息↓")), QStringLiteral("识别按钮")));

        capture::WindowHooks hooks;
        // QStringList::value gives an empty string for an index with no account.
        hooks.encipheredPassword = [this](int index) { return passwords_.value(index); };
        // Reads the grid back row by row. cell() needs an item in every cell, which setLines
        // provides by filling all eight columns. Ids missing from the parallel lists read as
        // empty.
        hooks.lines = [this] {
            QList<core::orders::DraftLine> lines;
            for (int row = 0; row < grid_->rowCount(); ++row) {
                core::orders::DraftLine line;
                for (int column = 0; column < 8; ++column) {
                    line.cells[static_cast<std::size_t>(column)] = cell(row, column);
                }
                line.productId = productIds.value(row);
                line.variantId = variantIds.value(row);
                line.pictureSource = pictureSources.value(row);
                lines.append(line);
            }
            return lines;
        };
        // Clears the grid and the parallel lists first, so a shorter line list leaves no stale
        // rows or ids.
        hooks.setLines = [this](const QList<core::orders::DraftLine>& lines) {
            grid_->setRowCount(0);
            productIds.clear();
            variantIds.clear();
            pictureSources.clear();
            for (const core::orders::DraftLine& line : lines) {
                const int row = grid_->rowCount();
                grid_->insertRow(row);
                for (int column = 0; column < 8; ++column) {
                    grid_->setItem(row, column,
                                   new QTableWidgetItem(line.cells[static_cast<std::size_t>(column)]));
                }
                productIds.append(line.productId);
                variantIds.append(line.variantId);
                pictureSources.append(line.pictureSource);
            }
        };
        // The hooks capture `this` and are moved into the form that the window owns, so they live
        // as long as the window.
        form_ = std::make_unique<WidgetForm>(*this, kind, prompts, std::move(hooks));
        // The recogniser is captured by reference and must outlive the window.
        connect(button, &QPushButton::clicked, this,
                [this, &recogniser] { recogniser.recogniseButton(*form_); });
    }

    // Builds the name the same way the constructor did. findChild returns null if no child has
    // that name and type.
    template <typename Control>
    Control* find(const char* suffix) {
        return findChild<Control*>(WidgetForm::controlName(kind_, QString::fromUtf8(suffix)));
    }
    // Precondition: the cell at (row, column) has an item.
    QString cell(int row, int column) { return grid_->item(row, column)->text(); }

    // Public so tests can compare the ids and picture sources that recognition stored for each
    // grid row.
    QStringList productIds;
    QStringList variantIds;
    QStringList pictureSources;
    QTableWidget* grid_ = nullptr;

  private:
    WindowKind kind_;
    QStringList passwords_;
    std::unique_ptr<WidgetForm> form_;
};

class WidgetRecognition : public FakeMarketplaceTest {
  protected:
    std::unique_ptr<OrderWindowStandIn> window(WindowKind kind) {
        auto accounts = makeForm(kind)->accounts;
        auto result = std::make_unique<OrderWindowStandIn>(kind, prompts_, *recogniser_, accounts);
        result->show();
        return result;
    }
};

TEST_F(WidgetRecognition, TypedNumberFetchesThePageIntoTheEntryWindow) {
    // The next test drives recognition from clipboard text, so the clipboard is emptied here
    // first.
    QGuiApplication::clipboard()->clear();
    auto entry = window(WindowKind::Entry);
    entry->find<QComboBox>("来源组合框")->setCurrentIndex(1);
    entry->find<QLineEdit>("编号框")->setText(QStringLiteral("123456789012"));
    entry->find<QPushButton>("识别按钮")->click();

    EXPECT_EQ(server_.marketplaceLogins(), 0) << "大象旗舰店 is not the fake marketplace's shop";
    EXPECT_TRUE(entry->find<QLineEdit>("姓名框")->text().isEmpty());
    // Kept so that after the second click the test can check that no further problem was added.
    const qsizetype refused = server_.marketplaceProblems().size();
    EXPECT_GT(refused, 0);

    // With the fake marketplace's shop selected, the page arrives.
    entry->find<QComboBox>("来源组合框")->setCurrentIndex(2);
    entry->find<QPushButton>("识别按钮")->click();
    EXPECT_EQ(server_.marketplaceProblems().size(), refused) << "this login was right";
    EXPECT_EQ(server_.marketplaceLogins(), 1);
    EXPECT_EQ(entry->find<QComboBox>("来源组合框")->currentText(), kShopLogin);
    // The hidden type box follows the source box to the same index.
    EXPECT_EQ(entry->find<QComboBox>("类型组合框")->currentIndex(), 2);
    EXPECT_EQ(entry->find<QLineEdit>("昵称框")->text(), "tb_lucy2010");
    EXPECT_EQ(entry->find<QLineEdit>("姓名框")->text(), "李小红");
    EXPECT_EQ(entry->find<QLineEdit>("地址框")->text(), "北京市朝阳区建国路88号华贸中心3号楼");
    EXPECT_EQ(entry->find<QLineEdit>("邮编框")->text(), "100020");
    EXPECT_EQ(entry->find<QDateTimeEdit>("日期框")->dateTime(), QDateTime(QDate(2010, 5, 1), QTime(8, 30)));
    EXPECT_EQ(entry->find<QPlainTextEdit>("备注框")->toPlainText(), "急，周末也可以送货");
    ASSERT_EQ(entry->grid_->rowCount(), 3);
    EXPECT_EQ(entry->cell(2, 1), "手工编织 草帽");
    EXPECT_EQ(entry->cell(2, 2), "");
    EXPECT_EQ(entry->cell(1, 7), "118");
    // Fetched lines carry no product ids, so each reads "0".
    EXPECT_EQ(entry->productIds, (QStringList{"0", "0", "0"}));
    EXPECT_EQ(entry->pictureSources.size(), 3);
    // The order type stays on its second entry, and the box is painted white.
    EXPECT_EQ(entry->find<QComboBox>("临时组合框")->palette().color(QPalette::Button), QColor(255, 255, 255));
}

TEST_F(WidgetRecognition, PastedTextFillsTheModificationWindowWithoutNetwork) {
    // The clipboard holds a copied trade page that recognition reads instead of fetching.
    QGuiApplication::clipboard()->setText(tradePage(QStringLiteral("capture/tb_copied_cod.txt")));
    auto modification = window(WindowKind::Modification);
    // An old note, so the test can see recognition replace it.
    modification->find<QPlainTextEdit>("备注框")->setPlainText(QStringLiteral("旧备注"));
    modification->find<QPushButton>("识别按钮")->click();

    // Pasted text needs no request to the fake server.
    EXPECT_EQ(server_.requestCount(), 0);
    EXPECT_EQ(modification->find<QComboBox>("来源组合框")->currentIndex(), 2);
    EXPECT_EQ(modification->find<QComboBox>("临时组合框")->currentIndex(), 2);
    EXPECT_EQ(modification->find<QComboBox>("临时组合框")->palette().color(QPalette::Button),
              QColor(0, 255, 0));
    EXPECT_EQ(modification->find<QLineEdit>("姓名框")->text(), "张伟");
    EXPECT_EQ(modification->find<QLineEdit>("手机框")->text(), "13900139001");
    EXPECT_EQ(modification->find<QLineEdit>("电话框")->text(), "010-87654321");
    EXPECT_EQ(modification->find<QLineEdit>("编号框")->text(), "223456789013");
    EXPECT_EQ(modification->find<QPlainTextEdit>("备注框")->toPlainText(),
              "为避免资金清算问题，请在运单上正确填写代收货款：128元\n请工作日送货");
    // The pasted page fills no lines into the grid.
    EXPECT_EQ(modification->grid_->rowCount(), 0);
    // Emptied again so later tests do not see the pasted page.
    QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace quorvane::testing
