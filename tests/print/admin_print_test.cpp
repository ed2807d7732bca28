// quorvane-admin print, run as a child process against the scratch database:
// the PDF it writes carries the order's data; a missing order fails.
#include <QDir>
#include <QFile>
#include <QProcess>

#include "db/carrier_repository.h"
#include "db/order_repository.h"
#include "db/template_repository.h"
#include "print_fixture.h"
#include "support/test_environment.h"

namespace quorvane::testing {
namespace {

class AdminPrintTest : public PrintTest {
  protected:
    int runAdmin(const QStringList& command, QString* err = nullptr) {
        const db::ServerParams server = scratch_.params();
        QStringList args = command;
        args << "--host" << server.host << "--port" << QString::number(server.port) << "--user" << server.user
             << "--database" << scratch_.name();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVANE_DB_PASSWORD", server.password);
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");  // the tool picks the offscreen platform itself
        process.setProcessEnvironment(env);
        process.start(QDir(binDir()).filePath("quorvane-admin"), args);
        EXPECT_TRUE(process.waitForFinished(120000));
        if (err) {
            *err = QString::fromUtf8(process.readAllStandardError());
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(AdminPrintTest, StatusSheetPdfCarriesTheOrdersData) {
    OrderSpec spec;
    spec.name = QStringLiteral("赵六");
    spec.address = QStringLiteral("上海市浦东新区世纪大道100号");
    spec.tOrder = QStringLiteral("77005511");
    const QString order = insertOrder(db_, spec);
    insertLine(db_, order, lineOf("0", "0", "陶瓷茶杯", "小", "白", "25", "2", "50", "5"));
    insertShipment(db_, order, "SF123456");
    ASSERT_TRUE(db::OrderRepository(db_).setStatus(order, 3, QDateTime::currentDateTime()));

    const QString path = pdfPath("status");
    QString err;
    ASSERT_EQ(runAdmin({"print", "status", "--order", order, "--pdf", path}, &err), 0) << err.toStdString();
    const QList<PdfPage> pages = readPdf(path);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].text().remove(' ');
    for (const QString& expected :
         {QStringLiteral("订单状态"), QStringLiteral("卖家已发货"), spec.name, spec.address, spec.tOrder,
          QStringLiteral("陶瓷茶杯"), QStringLiteral("SF123456"), QStringLiteral("http://t/单号"),
          QStringLiteral("合计：￥45.00")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    }

    EXPECT_EQ(runAdmin({"print", "delivery-note", "--order", "987654", "--pdf", pdfPath("none")}, &err), 1);
    EXPECT_TRUE(err.contains("987654")) << err.toStdString();
    EXPECT_EQ(runAdmin({"print", "waybill", "--order", order, "--pdf", pdfPath("x"), "--paper", "A4"}), 2)
        << "waybills take their paper from the template";
    EXPECT_EQ(runAdmin({"print", "status", "--pdf", pdfPath("x")}), 2) << "--order is required";
}

TEST_F(AdminPrintTest, WaybillPdfTakesARollNumberOnlyWhenAskedTo) {
    db::CarrierRow carrier;
    carrier.name = QStringLiteral("中通速递");
    carrier.endNo = QStringLiteral("ZT0099");
    carrier.enabled = true;
    ASSERT_TRUE(db::CarrierRepository(db_).insert(carrier));
    const QString carrierId = scalar(db_, "select max(id) as v from express");
    OrderSpec spec;
    spec.name = QStringLiteral("钱七");
    const QString order = insertOrder(db_, spec);

    QString err;
    for (const bool claim : {false, true}) {
        const QString path = pdfPath(claim ? "claimed" : "shown");
        QStringList command{"print", "waybill", "--order", order, "--pdf", path, "--carrier", carrierId};
        if (claim) {
            command << "--claim";
        }
        ASSERT_EQ(runAdmin(command, &err), 0) << err.toStdString();
        const QList<PdfPage> pages = readPdf(path);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_NE(pages[0].find("钱七"), nullptr);
        EXPECT_NE(pages[0].find("ZT0099"), nullptr) << claim;
        EXPECT_EQ(scalar(db_, "select end_no as v from express where id = ?", {carrierId.toLongLong()}),
                  claim ? "ZT0100" : "ZT0099");
    }
    EXPECT_EQ(
        runAdmin({"print", "waybill", "--order", order, "--pdf", pdfPath("x"), "--carrier", "999"}, &err), 1);
    EXPECT_TRUE(err.contains("999")) << err.toStdString();
}

TEST_F(AdminPrintTest, AWaybillOnATemplateWithAbsurdValuesFailsWithTheFieldAndValue) {
    db::CarrierRow carrier;
    carrier.name = QStringLiteral("圆通速递");
    carrier.enabled = true;
    ASSERT_TRUE(db::CarrierRepository(db_).insert(carrier));
    const QString carrierId = scalar(db_, "select max(id) as v from express");
    const QString order = insertOrder(db_, OrderSpec{});
    const struct {
        const char* column;
        const char* text;
        QString named;
    } cases[] = {
        {"set", "paper=1e300x1e300;offset=0,0;background=", QStringLiteral("纸张宽=1e+300 mm")},
        {"set", "paper=230x127;offset=0,1e308;background=", QStringLiteral("打印偏移 y=1e+308 mm")},
        {"s_name", "x=22;y=1e308;w=36;h=7;size=11", QStringLiteral("寄件人姓名（s_name） y=1e+308 mm")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db::TemplateRepository(db_).save(
            carrierId, {{QString::fromUtf8(c.column), QString::fromUtf8(c.text)}}));
        const QString path = pdfPath("absurd");
        QString err;
        EXPECT_EQ(
            runAdmin({"print", "waybill", "--order", order, "--pdf", path, "--carrier", carrierId}, &err), 1)
            << c.text;
        EXPECT_TRUE(err.contains(c.named)) << c.text << ": " << err.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.text;
        ASSERT_TRUE(db_.run("delete from `template`").ok());
    }
    // The same carrier without a stored template prints.
    QString err;
    EXPECT_EQ(
        runAdmin({"print", "waybill", "--order", order, "--pdf", pdfPath("fine"), "--carrier", carrierId},
                 &err),
        0)
        << err.toStdString();
    EXPECT_EQ(readPdf(pdfPath("fine")).size(), 1);
}

}  // namespace
}  // namespace quorvane::testing
