// Prompts that answer from a script and record everything shown, so tests can
// drive windows that ask questions and check the exact messages.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "services/prompts.h"

namespace quorvane::testing {

class ScriptedPrompts : public services::Prompts {
  public:
    // The answers given to the next message boxes, in order. When the script is
    // empty a box is answered with its first button (Ok or Yes).
    void answer(services::Answer answer) { answers_.push_back(answer); }
    // The next input box returns this text (nullopt: cancelled).
    void input(std::optional<QString> text) {
        inputs_.push_back({!text.has_value(), text.value_or(QString())});
    }
    // The next file dialog returns this path ("" : cancelled).
    void file(QString path) { files_.push_back(std::move(path)); }
    // Called with every message box as it is shown, while the code that shows
    // it waits: lets a test act in the middle of a long run.
    void onShow(std::function<void(const services::Message&)> hook) { onShow_ = std::move(hook); }

    services::Answer show(const services::Message& message) override;
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& initial) override;
    QString openFileName(const QString& title, const QString& filter) override;

    // Every message shown so far, oldest first.
    const QList<services::Message>& messages() const { return messages_; }
    // Their texts only.
    QStringList texts() const;
    // The text of the latest message, or empty.
    QString lastText() const { return messages_.isEmpty() ? QString() : messages_.last().text; }
    // The prompts of the input boxes shown so far.
    const QStringList& inputPrompts() const { return inputPrompts_; }
    // The title and filter of every file dialog shown so far.
    const QList<std::pair<QString, QString>>& fileDialogs() const { return fileDialogs_; }
    void clear();

  private:
    std::function<void(const services::Message&)> onShow_;
    std::deque<services::Answer> answers_;
    struct Input {
        bool cancelled;
        QString text;
    };
    std::deque<Input> inputs_;
    std::deque<QString> files_;
    QList<services::Message> messages_;
    QStringList inputPrompts_;
    QList<std::pair<QString, QString>> fileDialogs_;
};

}  // namespace quorvane::testing
