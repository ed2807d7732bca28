// Reads the visible text of a page with a shop's profile, in a page that is
// never shown: the text a person would select and copy, read with the
// profile's session cookies.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWebEngineProfile;

namespace quorvane::shopweb {

// How long a read may take before it gives up with the empty text.
inline constexpr int kPageReadTimeoutMs = 30000;

// Loads the address and calls `done` once, later, on the interface thread,
// with the page's visible text; with the empty text when the page cannot be
// loaded or the time runs out. Returns at once.
void readPageText(QWebEngineProfile* profile, const QUrl& url, std::function<void(const QString& text)> done,
                  int timeoutMs = kPageReadTimeoutMs);

// The same, waiting for the text while the program's events run.
QString readPageTextNow(QWebEngineProfile* profile, const QUrl& url, int timeoutMs = kPageReadTimeoutMs);

}  // namespace quorvane::shopweb
