/*
 * Answers message boxes, input boxes and file dialogs from queues a test fills in advance, and
 * records every prompt shown so the test can check it afterwards. show records the message and
 * runs the onShow hook before taking the next scripted answer, so the hook sees the message even
 * when the script is empty.
 */
#include "support/scripted_prompts.h"

namespace quorvane::testing {

services::Answer ScriptedPrompts::show(const services::Message& message) {
    messages_.append(message);
    if (onShow_) {
        onShow_(message);
    }
    // A scripted answer is returned as it is, even if the box has no such button.
    if (!answers_.empty()) {
        services::Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // An unscripted YesNo or YesNoCancel box gets Yes; an Ok or OkCancel box falls through to Ok.
    switch (message.buttons) {
        case services::Buttons::YesNo:
        case services::Buttons::YesNoCancel:
            return services::Answer::Yes;
        case services::Buttons::Ok:
        case services::Buttons::OkCancel:
            break;
    }
    return services::Answer::Ok;
}

std::optional<QString> ScriptedPrompts::inputText(const QString& prompt, const QString&, const QString&) {
    inputPrompts_ << prompt;
    // An exhausted script and a scripted cancel both give nullopt, and the prompt is recorded
    // either way.
    if (inputs_.empty()) {
        return std::nullopt;
    }
    const Input next = inputs_.front();
    inputs_.pop_front();
    if (next.cancelled) {
        return std::nullopt;
    }
    return next.text;
}

QString ScriptedPrompts::openFileName(const QString& title, const QString& filter) {
    fileDialogs_.append({title, filter});
    if (files_.empty()) {
        return {};
    }
    QString path = files_.front();
    files_.pop_front();
    return path;
}

QStringList ScriptedPrompts::texts() const {
    QStringList list;
    for (const services::Message& m : messages_) {
        list << m.text;
    }
    return list;
}

// The onShow hook is kept.
void ScriptedPrompts::clear() {
    answers_.clear();
    inputs_.clear();
    files_.clear();
    messages_.clear();
    inputPrompts_.clear();
    fileDialogs_.clear();
}

}  // namespace quorvane::testing
