// The browser profile of a shop login: persistent (cookies, session cookies
// included, cache and storage in a folder of its own under the user's data
// folder, readable only by the user), one per marketplace and login, and
// shared by everything in the process that acts for that shop: the shop
// browser's tabs and ppsync's page reads. A login made in the browser is
// thus the session that ppsync uses.
#pragma once

#include <QString>

class QWebEngineProfile;

namespace quorvane::shopweb {

// Prepares Chromium before the first page of the process. Its sandbox cannot
// start for the root user (it refuses to) or in a container without user
// namespaces: it is turned off only then, when the process runs as root or
// QUORVANE_WEBENGINE_NO_SANDBOX=1 says so. A normal desk user keeps it.
void prepareWebEngine();
// Whether prepareWebEngine() turned the sandbox off.
bool sandboxTurnedOff();

// The profile folder of a shop login: <user data folder>/shop-browser/<key>,
// created with mode 0700 (the parent folder too); empty when it cannot be made.
QString shopProfileFolder(int marketplace, const QString& loginId);

// The process's one profile of that shop login (made on first use; it lives
// as long as the application object).
QWebEngineProfile* shopProfile(int marketplace, const QString& loginId);

}  // namespace quorvane::shopweb
