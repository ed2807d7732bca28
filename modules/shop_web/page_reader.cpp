/*
 * Loads an address in a hidden page of the given profile and hands its plain text to a callback
 * once. A flag shared by all handlers lets the first outcome win, whether that is a failed load,
 * the text, a crashed renderer or the timer. The synchronous variant waits in a local event loop.
 */
#include "page_reader.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace quorvane::shopweb {

void readPageText(QWebEngineProfile* profile, const QUrl& url, std::function<void(const QString& text)> done,
                  int timeoutMs) {
    if (!profile || !url.isValid() || url.isEmpty()) {
        QTimer::singleShot(0, [done = std::move(done)] { done(QString()); });
        return;
    }
    // The page belongs to the read and goes when the text is handed on.
    auto* page = new QWebEnginePage(profile);
    // Every copy of finish shares this flag, so only the first outcome reaches done; later
    // timeouts or crash signals return at once.
    auto finished = std::make_shared<bool>(false);
    auto finish = [page, finished, done = std::move(done)](const QString& text) {
        if (*finished) {
            return;
        }
        *finished = true;
        // Deferred deletion, since finish can run inside one of the page's own signals; the timer,
        // a child of the page, goes with it.
        page->deleteLater();
        done(text);
    };
    auto* timer = new QTimer(page);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, page, [finish] { finish(QString()); });
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [page, finish](bool ok) {
        if (!ok) {
            finish(QString());
            return;
        }
        page->toPlainText([finish](const QString& text) { finish(text); });
    });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                     [finish](QWebEnginePage::RenderProcessTerminationStatus, int) { finish(QString()); });
    timer->start(timeoutMs);
    page->load(url);
}

QString readPageTextNow(QWebEngineProfile* profile, const QUrl& url, int timeoutMs) {
    QEventLoop loop;
    QString result;
    bool done = false;
    readPageText(
        profile, url,
        [&](const QString& text) {
            result = text;
            done = true;
            loop.quit();
        },
        timeoutMs);
    // Skipped when done already ran, because a quit() before exec() would not end the loop.
    if (!done) {
        loop.exec();
    }
    return result;
}

}  // namespace quorvane::shopweb
