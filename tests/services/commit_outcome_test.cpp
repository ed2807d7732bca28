// A connection lost at COMMIT, through a relay that cuts the desk off right
// there: the save says what really happened. Stored when the server committed
// (found by its token on a new connection), not stored when the commit never
// reached the server (the old connection is ended first), unknown when the
// server cannot be asked afterwards. For saving an order, storing a shipment
// and the catalogue import.
#include <gtest/gtest.h>

#include <functional>

#include "db/order_entry_repository.h"
#include "db/order_shipping_repository.h"
#include "services/catalogue_import.h"
#include "support/commit_cut_proxy.h"
#include "support/order_fixture.h"
#include "support/scratch_database.h"

namespace quorvane::testing {
namespace {

using Mode = CommitCutProxy::Mode;

// What a save reported, in one shape. Saving an order, storing a shipment and the import each
// return a different result type, and the tests map each onto this.
enum class Told { Stored, NotStored, Unknown };

// Each relay mode is paired with the report the save must give. run() checks that report and also
// whether the rows really exist.
const struct Cut {
    Mode mode;
    Told told;
    const char* name;
} kCuts[] = {
    {Mode::ForwardThenCut, Told::Stored, "the server committed, the answer was lost"},
    {Mode::CutBeforeServer, Told::NotStored, "the commit never reached the server"},
    {Mode::CutAndRefuse, Told::Unknown, "the server cannot be asked afterwards"},
};

class CommitOutcomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_.createSchema();
        ASSERT_TRUE(scratch_.connect(check_)) << check_.lastError().toStdString();
    }

    // Runs save on a desk connected through a relay that cuts the connection
    // at the commit as cut says; what the save told, and whether the rows
    // are there once the relay is gone (stored(): a count on the check
    // connection).
    void run(const Cut& cut, const std::function<Told(db::Database&)>& save,
             const std::function<bool()>& stored) {
        SCOPED_TRACE(cut.name);
        // This default stays only if the desk fails to open, and in that case the ASSERT has
        // already ended run().
        Told told = Told::NotStored;
        {
            const db::ServerParams server = scratch_.params();
            // An empty host falls back to loopback, so the relay always has an address to forward
            // to.
            CommitCutProxy proxy(server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host,
                                 server.port);
            // The desk reaches the server only through the relay's local port. The user, password
            // and database are unchanged.
            db::ServerParams through = server;
            through.host = QStringLiteral("127.0.0.1");
            through.port = proxy.port();
            db::Database desk;
            ASSERT_TRUE(desk.open(through)) << desk.lastError().toStdString();
            // The relay is armed only after the desk has opened, so the connection setup passes
            // untouched and the cut lands on the save's commit.
            proxy.arm(cut.mode);
            told = save(desk);
            // The relay must confirm that it actually cut. A save that never committed through it
            // cannot pass this way.
            EXPECT_TRUE(proxy.cut());
        }
        EXPECT_EQ(told, cut.told);
        // Rows must exist exactly when Stored is expected. NotStored and Unknown both expect that
        // they are absent.
        EXPECT_EQ(stored(), cut.told == Told::Stored);
    }

    ScratchDatabase scratch_{"commit"};
    db::Database check_;
};

TEST_F(CommitOutcomeTest, SavingAnOrder) {
    int n = 0;
    for (const Cut& cut : kCuts) {
        // Each pass uses its own number, CUT-1 to CUT-3, so that the count sees only this pass's
        // order.
        const QString number = QStringLiteral("CUT-%1").arg(++n);
        run(
            cut,
            [&](db::Database& desk) {
                const db::InsertResult result = db::OrderEntryRepository(desk).insertOrder(
                    enteredOrderFields(QStringLiteral("张三"), number), {});
                // Any outcome other than Stored or Unknown counts as NotStored.
                return result.outcome == db::SaveOutcome::Stored    ? Told::Stored
                       : result.outcome == db::SaveOutcome::Unknown ? Told::Unknown
                                                                    : Told::NotStored;
            },
            [&] {
                return scalar(check_, "select count(*) as v from `order` where t_order = ?", {number}) == "1";
            });
    }
}

TEST_F(CommitOutcomeTest, StoringAShipment) {
    int n = 0;
    for (const Cut& cut : kCuts) {
        OrderSpec spec;
        spec.status = 1;
        spec.tOrder = QStringLiteral("SHIP-%1").arg(++n);
        // The order is inserted over the check connection before the relay exists, so it is there
        // whatever the cut does.
        const QString id = insertOrder(check_, spec);
        run(
            cut,
            [&](db::Database& desk) {
                db::ShipmentRow shipment;
                shipment.carrier = QStringLiteral("韵达快运");
                shipment.number = QStringLiteral("YD%1").arg(n);
                shipment.freight = QStringLiteral("8");
                const db::StoreOutcome outcome = db::OrderShippingRepository(desk).storeShipment(
                    id, 1, 3, QStringLiteral("2024-05-17 10:00:00"), shipment);
                return outcome == db::StoreOutcome::Stored    ? Told::Stored
                       : outcome == db::StoreOutcome::Unknown ? Told::Unknown
                                                              : Told::NotStored;
            },
            [&] {
                // Both must hold: the express row and the order's status 3. A half-applied store
                // would show up here.
                return scalar(check_, "select count(*) as v from order_express where oid = ?", {id}) == "1" &&
                       scalar(check_, "select status as v from `order` where id = ?", {id}) == "3";
            });
    }
}

TEST_F(CommitOutcomeTest, TheCatalogueImport) {
    int n = 0;
    for (const Cut& cut : kCuts) {
        core::products::ImportPlan plan;
        for (int i = 0; i < 3; ++i) {
            core::products::ImportedProduct imported;
            // The sn uses n + 1 before ++n below, so sn and prefix agree. In the first pass the
            // products are P1-0 to P1-2 and the prefix is P1-.
            imported.product.sn = QStringLiteral("P%1-%2").arg(n + 1).arg(i);
            imported.product.name = QStringLiteral("茶杯");
            imported.product.variants = {{{},
                                          QStringLiteral("白"),
                                          QStringLiteral("5"),
                                          QStringLiteral("10"),
                                          QStringLiteral("3"),
                                          std::nullopt}};
            imported.line = i + 2;
            plan.products << imported;
        }
        const QString prefix = QStringLiteral("P%1-").arg(++n);
        run(
            cut,
            [&](db::Database& desk) {
                const services::ImportOutcome outcome =
                    services::storeImport(desk, plan, QString(), [](const QString&) { return QByteArray(); });
                // Only CutAndRefuse, the third pass, should report unknown. Its message must start
                // with the fixed text and name P3-0, the first product of that pass.
                if (outcome.unknown) {
                    EXPECT_TRUE(outcome.problem.startsWith(QStringLiteral("导入结果不明")))
                        << outcome.problem.toStdString();
                    EXPECT_TRUE(outcome.problem.contains(prefix + "0")) << outcome.problem.toStdString();
                }
                return outcome.stored ? Told::Stored : outcome.unknown ? Told::Unknown : Told::NotStored;
            },
            [&] {
                // Stored needs all three products of this pass. A false result only rules out a
                // full count of 3.
                return scalar(check_, "select count(*) as v from product where sn like ?", {prefix + "%"}) ==
                       "3";
            });
    }
}

}  // namespace
}  // namespace quorvane::testing
