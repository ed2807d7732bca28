/*
 * Builds the modal program information dialog. The constructor reads every fact from the database
 * once, through informationOf, into information_. That same text fills the first tab and is what
 * copyInformation puts on the clipboard, so the copy always matches what is shown. The second tab
 * shows the licence texts, and the window closes through accept.
 */
#include "about_window.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/settings/settings_text.h"
#include "db/program_info_repository.h"
#include "db/settings_repository.h"
#include "program_facts.h"

namespace quorvane::about {
namespace {

// Shown for a figure that the repository returned without a value, so it reads differently from a
// setting left blank, which line shows as 未设置.
const QString kUnreadable = QStringLiteral("无法读取");

// Joins label and value with a full-width colon; an empty value, such as an empty library version
// or support contact, becomes 未设置.
QString line(const QString& label, const QString& value) {
    return label + QStringLiteral("：") + (value.isEmpty() ? QStringLiteral("未设置") : value);
}

QString informationOf(db::Database& db) {
    QStringList lines;
    lines << line(QStringLiteral("程序版本"), QStringLiteral("Quorvane ") + programVersion());

    // Each field of the figures is optional, and every absent one is shown as kUnreadable instead
    // of a number.
    const db::DatabaseFigures figures = db::ProgramInfoRepository(db).figures();
    lines << line(QStringLiteral("数据库服务器"), figures.serverVersion.value_or(kUnreadable));
    lines << line(QStringLiteral("数据库大小"),
                  figures.sizeBytes ? readableSize(*figures.sizeBytes) : kUnreadable);
    lines << line(QStringLiteral("订单数"),
                  figures.orderCount ? QString::number(*figures.orderCount) : kUnreadable);

    for (const LibraryVersion& library : libraryVersions()) {
        lines << line(library.name, library.version);
    }

    // The shop's own support contacts, as the system settings hold them.
    core::settings::SystemSettings settings;
    // When the read fails or finds no stored text, the defaults of SystemSettings stay in place.
    const db::ReadResult<QString> stored = db::SettingsRepository(db).systemValue();
    if (stored && stored->has_value()) {
        settings.applyStored(**stored);
    }
    lines << line(QStringLiteral("公司名称"), settings.company());
    lines << line(QStringLiteral("售后电话"), settings.afterSalesPhone());
    lines << line(QStringLiteral("技术支持网址"), settings.website());
    // One fact per line, separated by line feeds with none after the last.
    return lines.join(QLatin1Char('\n'));
}

// Licence texts are separated by a blank line; with no licences the tab is empty.
QString licenceText() {
    QStringList parts;
    for (const Licence& licence : licences()) {
        parts << licence.text;
    }
    return parts.join(QStringLiteral("\n\n"));
}

// Selectable by mouse and keyboard so the text can be copied, but never edited.
QPlainTextEdit* readOnlyText(const QString& objectName, const QString& text, QWidget* parent) {
    auto* box = new QPlainTextEdit(text, parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return box;
}

}  // namespace

// information_ is built in the initializer list, so the database is read before any widget exists
// and never again while the window is open.
AboutWindow::AboutWindow(db::Database& db, QWidget* owner) : QDialog(owner), information_(informationOf(db)) {
    setObjectName(QStringLiteral("程序信息"));
    setWindowTitle(QStringLiteral("程序信息"));
    setModal(true);
    resize(560, 480);

    auto* title = new QLabel(QStringLiteral("Quorvane 网店订单管理"), this);
    title->setObjectName(QStringLiteral("程序名称标签"));
    QFont titleFont = title->font();
    // The title is half as large again as the label's default font, and bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* version = new QLabel(QStringLiteral("版本 ") + programVersion(), this);
    version->setObjectName(QStringLiteral("版本标签"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("信息页"));
    pages->addTab(readOnlyText(QStringLiteral("信息框"), information_, pages), QStringLiteral("程序信息"));
    pages->addTab(readOnlyText(QStringLiteral("许可证框"), licenceText(), pages),
                  QStringLiteral("开源许可证"));

    auto* copy = new QPushButton(QStringLiteral("复制信息(&C)"), this);
    copy->setObjectName(QStringLiteral("复制按钮"));
    copy->setToolTip(QStringLiteral("把程序信息复制到剪贴板，可粘贴到技术支持请求中"));
    connect(copy, &QPushButton::clicked, this, &AboutWindow::copyInformation);
    auto* close = new QPushButton(QStringLiteral("确定(&O)"), this);
    close->setObjectName(QStringLiteral("确定按钮"));
    close->setDefault(true);
    // accept ends the modal exec in the export that opened the window.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
}

// No clipboard is available without a GUI application, and then nothing is copied.
void AboutWindow::copyInformation() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(information_);
    }
}

}  // namespace quorvane::about
