// The real prompts: Qt message boxes, input dialogs and file dialogs, owned by
// the active window.
#pragma once

#include "ui/prompts.h"

namespace quorvane::ui {

class WidgetPrompts : public Prompts {
  public:
    Answer show(const Message& message) override;
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& initial) override;
    QString openFileName(const QString& title, const QString& filter) override;
};

}  // namespace quorvane::ui
