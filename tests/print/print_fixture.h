// The print module's tests: a scratch database with an order to print, and
// the order's documents read back from their PDF.
#pragma once

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "db/database.h"
#include "pdf_text.h"
#include "support/order_fixture.h"
#include "support/qt_printers.h"
#include "support/scratch_database.h"

namespace quorvane::testing {

// A line with every column given, in the order of the line grid.
inline LineSpec lineOf(const QString& pid, const QString& psid, const QString& name, const QString& size,
                       const QString& colour, const QString& price, const QString& amount,
                       const QString& total, const QString& cheap) {
    LineSpec line;
    line.pid = pid;
    line.psid = psid;
    line.name = name;
    line.size = size;
    line.colour = colour;
    line.price = price;
    line.amount = amount;
    line.total = total;
    line.cheap = cheap;
    return line;
}

class PrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(db_)) << db_.lastError().toStdString();
        ASSERT_TRUE(folder_.isValid());
    }

    QString pdfPath(const QString& name) const { return folder_.filePath(name + ".pdf"); }

    ScratchDatabase scratch_{"print"};
    db::Database db_;
    QTemporaryDir folder_;
};

}  // namespace quorvane::testing
