// A companion module built the way the modules' header recommends: C++, the
// database layer linked in statically, and the shared connection reached
// through the handle the program passes. Its waybill export looks the default
// carrier up through the carrier repository and keeps what it found, so the
// test can see which connection the module worked on.
#include <QString>

#include <string>

#include "db/carrier_repository.h"
#include "db/database.h"
#include "quorvane_modules.h"

namespace {

std::string seen;

}  // namespace

extern "C" __attribute__((visibility("default"))) void QUORVANE_CALL Loadprint(QuorvaneConnection conn,
                                                                               const char* orderId,
                                                                               const char* defaultCarrier,
                                                                               const char* waybillPrinter) {
    (void)orderId;
    (void)waybillPrinter;
    quorvane::db::Database* db = quorvane_module_database(conn);
    if (!db || !db->isOpen()) {
        seen = "closed";
        return;
    }
    quorvane::db::CarrierRepository carriers(*db);
    const auto carrier = carriers.find(QString::fromLatin1(defaultCarrier ? defaultCarrier : ""));
    seen = carrier ? carrier->name.toStdString() : "none";
}

// The test's side: what the latest Loadprint found (UTF-8).
extern "C" __attribute__((visibility("default"))) const char* db_module_seen() {
    return seen.c_str();
}
