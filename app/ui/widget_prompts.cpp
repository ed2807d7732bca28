/*
 * Turns the program's prompt requests into Qt dialogs owned by whichever window is active at the
 * time of the call. show builds a QMessageBox from the message's icon and button set, relabels its
 * buttons, widens it to fit its title, and maps the clicked button back to an Answer. inputText
 * wraps QInputDialog. The three file prompts are QFileDialog's static getters.
 */
#include "ui/widget_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace quorvane::ui {
namespace {

// Room the title bar takes beside the title: the window icon and the buttons.
constexpr int kTitleBarExtras = 120;

// None, and any value outside the listed ones, gives NoIcon.
QMessageBox::Icon boxIcon(services::MessageIcon icon) {
    switch (icon) {
        case services::MessageIcon::Information:
            return QMessageBox::Information;
        case services::MessageIcon::Warning:
            return QMessageBox::Warning;
        case services::MessageIcon::Error:
            return QMessageBox::Critical;
        case services::MessageIcon::Question:
            return QMessageBox::Question;
        case services::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any unlisted value, gives a single Ok button. The sets here match orderedButtons, so
// each of that function's lookups finds a button of the box.
QMessageBox::StandardButtons boxButtons(services::Buttons buttons) {
    switch (buttons) {
        case services::Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case services::Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case services::Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case services::Buttons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// The box's buttons in the order of their answers (Yes, No, Cancel; Ok, Cancel).
QList<QAbstractButton*> orderedButtons(const QMessageBox& box, services::Buttons buttons) {
    QList<QMessageBox::StandardButton> order;
    switch (buttons) {
        case services::Buttons::YesNo:
            order = {QMessageBox::Yes, QMessageBox::No};
            break;
        case services::Buttons::OkCancel:
            order = {QMessageBox::Ok, QMessageBox::Cancel};
            break;
        case services::Buttons::YesNoCancel:
            order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
            break;
        case services::Buttons::Ok:
            order = {QMessageBox::Ok};
            break;
    }
    QList<QAbstractButton*> list;
    for (QMessageBox::StandardButton button : order) {
        list << box.button(button);
    }
    return list;
}

}  // namespace

services::Answer WidgetPrompts::show(const services::Message& message) {
    // The box opens over the window the operator is using. An empty title falls back to the
    // application's display name.
    QWidget* owner = QApplication::activeWindow();
    QMessageBox box(boxIcon(message.icon),
                    message.title.isEmpty() ? QApplication::applicationDisplayName() : message.title,
                    message.text, boxButtons(message.buttons), owner);
    // The buttons speak the program's language.
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Yes, QStringLiteral("是(&Y)")},
        {QMessageBox::No, QStringLiteral("否(&N)")}};
    // button() yields only buttons the box has, so captions for absent buttons are skipped.
    for (const auto& [button, caption] : captions) {
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(caption);
        }
    }
    // Choices named by what they do replace the captions, button by button.
    const QList<QAbstractButton*> ordered = orderedButtons(box, message.buttons);
    // Extra captions are ignored and missing ones keep the standard text. With YesNoCancel and the
    // captions 保存 and 不保存, Yes reads 保存, No reads 不保存, and Cancel stays 取消.
    for (qsizetype i = 0; i < ordered.size() && i < message.captions.size(); ++i) {
        ordered[i]->setText(message.captions[i]);
    }
    // A message box is as wide as its text needs; the title bar then cuts a
    // longer title. A spacer across the box keeps it wide enough for the title
    // and the title bar's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer takes a new row spanning every column. A 200-pixel title asks for 320 pixels,
        // and the Minimum policies keep the layout from making the box narrower than that.
        const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (message.systemModal) {
        // Application modality blocks every window of the program, and the stay-on-top flag keeps
        // the box above other windows.
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    // Showing, raising and activating before exec brings the box to the front with focus before
    // its modal loop starts.
    box.show();
    box.raise();
    box.activateWindow();
    switch (box.exec()) {
        case QMessageBox::Ok:
            return services::Answer::Ok;
        case QMessageBox::Yes:
            return services::Answer::Yes;
        case QMessageBox::No:
            return services::Answer::No;
        default:
            break;
    }
    // Any result other than Ok, Yes or No lands here. A YesNo box has no Cancel, so its dismissal
    // counts as No; every other set reports Cancel.
    return message.buttons == services::Buttons::YesNo ? services::Answer::No : services::Answer::Cancel;
}

std::optional<QString> WidgetPrompts::inputText(const QString& prompt, const QString& title,
                                                const QString& initial) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // Cancelling or closing gives nullopt, so an accepted empty text stays distinct from a
    // cancelled prompt.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

QString WidgetPrompts::openFileName(const QString& title, const QString& filter) {
    // QFileDialog returns an empty string when the operator cancels, and callers receive it
    // unchanged.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
}

QString WidgetPrompts::saveFileName(const QString& title, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(), filter);
}

QString WidgetPrompts::folderName(const QString& title) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
}

}  // namespace quorvane::ui
