// The store step of the online download through a hidden order entry window:
// the window is given the shop and the order number, its recognise button
// fetches and recognises the trade page, and once the form is filled the
// window's own save stores the order with its messages. A form that stays
// empty is named in a message and its window closed.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "capture/recognition_form.h"

namespace quorvane::services {
class Prompts;
}

namespace quorvane::capture {

// One hidden order entry window, as the download drives it.
class DownloadEntry {
  public:
    virtual ~DownloadEntry() = default;
    // The window's form; valid while the window exists (form().widget()).
    virtual RecognitionForm& form() = 0;
    // The window's recognise button.
    virtual void pressRecognise() = 0;
    // The window's save ("确定添加(&O)") with its messages; the window is
    // closed afterwards in every case.
    virtual void insertOrder() = 0;
    // Closes the window without storing.
    virtual void close() = 0;
};

class EntryWindowDownload {
  public:
    using EntryOpener = std::function<std::unique_ptr<DownloadEntry>()>;

    EntryWindowDownload(services::Prompts& prompts, EntryOpener openEntry);

    // The store step of services::OrderDownload for one new order number.
    void storeOrder(const QString& loginId, const QString& number);

    // The wait for a filled form: pauses of pauseMs milliseconds.
    void setWait(int pauses, int pauseMs) {
        pauses_ = pauses;
        pauseMs_ = pauseMs;
    }

  private:
    services::Prompts& prompts_;
    EntryOpener openEntry_;
    int pauses_ = 21;
    int pauseMs_ = 500;
};

}  // namespace quorvane::capture
