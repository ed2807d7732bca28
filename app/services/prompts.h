// How the program talks to the user: message boxes, questions, input boxes and
// file dialogs. Windows and use cases use this interface only, so that they
// need no widgets themselves and tests can answer with a script instead of a
// person. The widget implementation is ui::WidgetPrompts.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane::services {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Message {
    MessageIcon icon = MessageIcon::None;
    QString text;
    QString title;  // empty: the program's name
    Buttons buttons = Buttons::Ok;
    // Above every window and brought to the foreground.
    bool systemModal = false;
    // Captions of the buttons in their order (Yes, No, Cancel; Ok, Cancel),
    // for a question whose choices say what they do; empty keeps the usual
    // captions. The answers stay those of the buttons they replace.
    QStringList captions{};
};

class Prompts {
  public:
    virtual ~Prompts() = default;

    // Shows a message box and returns the button chosen (Cancel or No when the
    // box is closed otherwise).
    virtual Answer show(const Message& message) = 0;
    // Asks for a line of text; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& prompt, const QString& title,
                                             const QString& initial = {}) = 0;
    // Asks for a file to open; empty when cancelled. filter as in Qt's file
    // dialogs ("Pictures (*.png *.jpg)").
    virtual QString openFileName(const QString& title, const QString& filter) = 0;
    // Asks for a file to write and for a folder; empty when cancelled. Without
    // an answer of their own they are answered as openFileName is.
    virtual QString saveFileName(const QString& title, const QString& filter) {
        return openFileName(title, filter);
    }
    virtual QString folderName(const QString& title) { return openFileName(title, {}); }

    // Shorthands.
    void information(const QString& text, bool systemModal = false) {
        show({MessageIcon::Information, text, {}, Buttons::Ok, systemModal});
    }
    void warning(const QString& text, bool systemModal = false) {
        show({MessageIcon::Warning, text, {}, Buttons::Ok, systemModal});
    }
    void error(const QString& text, bool systemModal = false) {
        show({MessageIcon::Error, text, {}, Buttons::Ok, systemModal});
    }
    void plain(const QString& text) { show({MessageIcon::None, text, {}, Buttons::Ok, false}); }
    // A Yes/No question with the given icon; true only for Yes.
    bool askYesNo(const QString& text, MessageIcon icon = MessageIcon::Question) {
        return show({icon, text, {}, Buttons::YesNo, false}) == Answer::Yes;
    }
    // An OK/Cancel question; true only for OK.
    bool askOkCancel(const QString& text, MessageIcon icon = MessageIcon::Question) {
        return show({icon, text, {}, Buttons::OkCancel, false}) == Answer::Ok;
    }
};

}  // namespace quorvane::services
