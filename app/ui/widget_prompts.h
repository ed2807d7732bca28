// The real prompts: Qt message boxes, input dialogs and file dialogs, owned by
// the active window.
#pragma once

#include "services/prompts.h"

namespace quorvane::ui {

class WidgetPrompts : public services::Prompts {
  public:
    services::Answer show(const services::Message& message) override;
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& initial) override;
    QString openFileName(const QString& title, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& filter) override;
    QString folderName(const QString& title) override;
};

}  // namespace quorvane::ui
