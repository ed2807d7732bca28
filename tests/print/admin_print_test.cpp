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

// Fixture that runs the quorvane-admin binary as a child process against the print fixture's
// scratch database.
class AdminPrintTest : public PrintTest {
  protected:
    // The scratch database's connection options are appended to the command, and the password goes
    // only through QUORVANE_DB_PASSWORD. The result is the exit code, or -1 when the process did
    // not exit normally.
    int runAdmin(const QStringList& command, QString* err = nullptr, const QStringList& extraEnv = {}) {
        const db::ServerParams server = scratch_.params();
        QStringList args = command;
        args << "--host" << server.host << "--port" << QString::number(server.port) << "--user" << server.user
             << "--database" << scratch_.name();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVANE_DB_PASSWORD", server.password);
        // Removing DISPLAY and QT_QPA_PLATFORM means the child inherits no display settings from
        // this run.
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");  // the tool picks the offscreen platform itself
        for (const QString& setting : extraEnv) {
            // Each extra setting is split at its first '=', so "QUORVANE_DB_TIMEOUT=2" sets
            // QUORVANE_DB_TIMEOUT to 2, and any later '=' stays in the value.
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        }
        process.setProcessEnvironment(env);
        process.start(QDir(binDir()).filePath("quorvane-admin"), args);
        // Waits up to two minutes for the tool to finish.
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
    // Status 3 is set so that the sheet shows the order as shipped.
    ASSERT_TRUE(db::OrderRepository(db_).setStatus(order, 3, QDateTime::currentDateTime()));

    const QString path = pdfPath("status");
    QString err;
    ASSERT_EQ(runAdmin({"print", "status", "--order", order, "--pdf", path}, &err), 0) << err.toStdString();
    const QList<PdfPage> pages = readPdf(path);
    ASSERT_EQ(pages.size(), 1);
    // Spaces are removed from the page text so the matches below do not depend on how the text is
    // spaced.
    const QString text = pages[0].text().remove(' ');
    for (const QString& expected :
         {QStringLiteral("订单状态"), QStringLiteral("卖家已发货"), spec.name, spec.address, spec.tOrder,
          QStringLiteral("陶瓷茶杯"), QStringLiteral("SF123456"), QStringLiteral("http://t/单号"),
          QStringLiteral("合计：￥45.00")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    }

    // A missing order exits with 1 and names the id on stderr.
    EXPECT_EQ(runAdmin({"print", "delivery-note", "--order", "987654", "--pdf", pdfPath("none")}, &err), 1);
    EXPECT_TRUE(err.contains("987654")) << err.toStdString();
    // Exit code 2 marks a rejected command line: waybills take no --paper option, and status
    // sheets need --order.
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
    // With the roll at ZT0099, both runs print ZT0099. Without --claim the roll stays at ZT0099;
    // with --claim it moves to ZT0100.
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
    // An unknown carrier id exits with 1 and is named on stderr.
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
    // Each case gives a template column, its stored text, and the field-and-value text the error
    // must contain, with the value written like 1e+300.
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
        // One template row is saved per case and deleted at the end of the loop, so each case sees
        // only its own absurd value.
        ASSERT_TRUE(db::TemplateRepository(db_).save(
            carrierId, {{QString::fromUtf8(c.column), QString::fromUtf8(c.text)}}));
        const QString path = pdfPath("absurd");
        QString err;
        EXPECT_EQ(
            runAdmin({"print", "waybill", "--order", order, "--pdf", path, "--carrier", carrierId}, &err), 1)
            << c.text;
        EXPECT_TRUE(err.contains(c.named)) << c.text << ": " << err.toStdString();
        // A rejected template writes no PDF at all.
        EXPECT_FALSE(QFile::exists(path)) << c.text;
        ASSERT_TRUE(db_.run("delete from `template`").ok());
    }
    // The same carrier without a stored template prints.
    QString err;
    // With the template rows gone, the carrier prints with no stored template.
    EXPECT_EQ(
        runAdmin({"print", "waybill", "--order", order, "--pdf", pdfPath("fine"), "--carrier", carrierId},
                 &err),
        0)
        << err.toStdString();
    EXPECT_EQ(readPdf(pdfPath("fine")).size(), 1);
}

// A waybill whose number cannot be had is never written with an empty number:
// the tool names the orders and exits with 1. Once for a roll whose claim
// hangs (another connection holds the carrier's row, as a frozen server
// would), once for a roll that is used up.
TEST_F(AdminPrintTest, WaybillsWithoutTheirNumberAreNotWrittenAndTheToolFails) {
    db::CarrierRow carrier;
    carrier.name = QStringLiteral("中通速递");
    carrier.endNo = QStringLiteral("ZT0099");
    carrier.enabled = true;
    ASSERT_TRUE(db::CarrierRepository(db_).insert(carrier));
    const QString carrierId = scalar(db_, "select max(id) as v from express");
    QStringList orders;
    for (const char* name : {"钱七", "孙八"}) {
        OrderSpec spec;
        spec.name = QString::fromUtf8(name);
        orders << insertOrder(db_, spec);
    }
    const QStringList command{"print",  "waybill",         "--order",   orders.join(QLatin1Char('|')),
                              "--pdf",  pdfPath("frozen"), "--carrier", carrierId,
                              "--claim"};

    // A second connection locks the carrier's row with select for update inside an open
    // transaction, so the tool's claim on the roll cannot proceed.
    db::Database holder;
    ASSERT_TRUE(scratch_.connect(holder));
    ASSERT_TRUE(holder.begin());
    ASSERT_TRUE(holder.run("select * from express where id = ? for update", {carrierId.toLongLong()}).ok());
    QString err;
    // This run alone gets QUORVANE_DB_TIMEOUT=2.
    EXPECT_EQ(runAdmin(command, &err, {"QUORVANE_DB_TIMEOUT=2"}), 1) << err.toStdString();
    // The lock is released only after the tool has exited.
    holder.rollback();
    // Both orders are named twice: in the English line joined with ", " and in the Chinese message
    // joined with "、".
    EXPECT_TRUE(err.contains("no waybill number for order(s) " + orders.join(", "))) << err.toStdString();
    EXPECT_TRUE(
        err.contains(QStringLiteral("以下订单的快递单没有打印：") + orders.join(QStringLiteral("、"))))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdfPath("frozen"))) << "no waybill without its number";
    // The claim the server may still carry out once the row is free skips a
    // number at most; no waybill was recorded with one.
    EXPECT_EQ(scalar(db_, "select count(*) as v from order_waybill"), "0");

    // A used-up roll: said once, with where to set a new starting number.
    const QString last(50, u'9');
    // Fifty 9s make the next number 1 followed by fifty 0s, which is 51 characters, one more than
    // the 50 the message allows.
    ASSERT_TRUE(db_.run("update express set end_no = ? where id = ?", {last, carrierId.toLongLong()}).ok());
    QStringList usedUp = command;
    // Index 5 of the command is the value after --pdf.
    usedUp[5] = pdfPath("used-up");
    EXPECT_EQ(runAdmin(usedUp, &err), 1) << err.toStdString();
    const QString exhausted = QStringLiteral(
        "快递公司“中通速递”的快递单号已用完：下一个单号超过了50个字符。请在“物流管理”中修改该快递公司，"
        "填写新的“起始单号”后再打印。");
    // The used-up message appears once, even though two orders are affected.
    EXPECT_EQ(err.count(exhausted), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(orders.join(", "))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdfPath("used-up")));
    // A failed claim leaves the roll unchanged.
    EXPECT_EQ(scalar(db_, "select end_no as v from express where id = ?", {carrierId.toLongLong()}), last);
}

}  // namespace
}  // namespace quorvane::testing
