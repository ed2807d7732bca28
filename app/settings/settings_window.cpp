/*
 * The settings window: a user section with appearance and close behaviour (the login options are
 * only shown), the shop account section and a system section that only administrators see and
 * load. The constructor builds every widget, then loads the user config from the operator's row,
 * falling back to the login copy; for administrators it also loads the system value, enabled
 * carriers, printers, departments and the join code. With "即时预览" ticked, style and skin choices
 * are applied at once through sysutil and the skin kit. save checks the fields for "|" and
 * characters outside GBK, stores the user row and, for an administrator, the system and department
 * rows in one transaction, then copies style, skin and Aero into config.ini.
 */
#include "settings/settings_window.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "accounts/shop_account_section.h"
#include "core/security/shop_key.h"
#include "core/text/gbk_text.h"
#include "ui/app_context.h"
#include "ui/window_frame.h"

namespace quorvane::settings {
namespace {

// The skin box's item 0; collectUserConfig stores it as "1".
const QString kNoSkin = QStringLiteral("不使用皮肤");
// The department box always starts with this header at index 0 and ends with the add item;
// departmentChosen, deleteDepartment and collectDepartments all rely on these two positions.
const QString kDepartmentHeader = QStringLiteral("部门管理");
const QString kAddDepartment = QStringLiteral("添加部门");
// What the label boxes and the rating box get when they are left empty.
const QString kEmptyBoxDefaults[4] = {QStringLiteral("产品分类"), QStringLiteral("产品规格"),
                                      QStringLiteral("产品颜色"),
                                      QStringLiteral("很好的买家，感谢您光临本店，欢迎您的再次光临！")};
// The longest department name: operators keep theirs in `user`.`bumen`,
// varchar(50).
constexpr int kDepartmentLength = 50;

QComboBox* namedCombo(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

QLineEdit* namedEdit(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

// A label and its control side by side in a two-pair row of a grid.
void addPair(QGridLayout* grid, int row, int pair, const QString& label, QWidget* control, int span = 1) {
    // The label goes to column pair*2 and the control to pair*2+1; for example, pair 1 uses
    // columns 2 and 3, and pair 0 with span 3 covers columns 1 to 3.
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, pair * 2);
    grid->addWidget(control, row, pair * 2 + 1, 1, span);
}

void addPair(QGridLayout* grid, int row, int pair, const QString& label, QLayout* controls, int span = 1) {
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, pair * 2);
    grid->addLayout(controls, row, pair * 2 + 1, 1, span);
}

// An index stored as text, or 0 when it is not one of the box's items.
int storedIndex(const QString& text, const QComboBox* box) {
    // For a box of two items, a text whose leading number is 1 selects 1, while 2 or a negative
    // number falls back to 0.
    const int index = core::settings::leadingNumber(text);
    return index >= 0 && index < box->count() ? index : 0;
}

// Selects the item of that text; a stored name that is not in the list (a
// printer that is not installed here, a skin file that is missing) is added as
// an item of its own, so that saving without a change keeps it.
void selectStoredName(QComboBox* box, const QString& name) {
    // An empty name selects nothing, so currentText is empty and an empty name is saved again.
    if (name.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // Only an exact, case-sensitive match counts, so a name differing in case is added as an item
    // of its own.
    int index = box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(name);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

}  // namespace

QStringList SettingsWindow::skinFiles(const QString& programFolder) {
    // Only the *.she files in the program's "skin" folder, sorted by name; a missing folder gives
    // an empty list.
    return QDir(QDir(programFolder).filePath(QStringLiteral("skin")))
        .entryList({QStringLiteral("*.she")}, QDir::Files, QDir::Name);
}

SettingsWindow::SettingsWindow(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), repository_(context.db()) {
    setObjectName(QStringLiteral("系统设置"));
    setWindowTitle(QStringLiteral("系统设置"));
    // Read once: it decides which sections are loaded, shown, checked and saved.
    administrator_ = context_.currentOperator().isAdministrator();

    buildUserSection();
    accountSection_ = new accounts::ShopAccountSection(context_, this);
    buildSystemSection();

    saveButton_ = new QPushButton(QStringLiteral("确定保存设置(&S)"), this);
    saveButton_->setObjectName(QStringLiteral("确定按钮"));
    cancelButton_ = new QPushButton(QStringLiteral("取消关闭(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("取消按钮"));
    connect(saveButton_, &QPushButton::clicked, this, &SettingsWindow::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);

    // The user section, the shop accounts and the system section under each
    // other, the two buttons centred below them.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addSpacing(10);
    buttons->addWidget(cancelButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 8);
    layout->setSpacing(4);
    layout->addWidget(userSection_);
    layout->addWidget(accountSection_);
    layout->addWidget(systemSection_);
    layout->addLayout(buttons);

    // The user section loads for every operator, administrator or not.
    loadUserSection();
    // A plain operator gets the user section only: the shop accounts and the
    // system settings are neither shown nor read.
    if (administrator_) {
        accountSection_->load();
        loadSystemSection();
        loadJoinCode();
        ui::fixSizeToContents(this, QSize(kWidth, kAdministratorHeight));
    } else {
        accountSection_->hide();
        systemSection_->hide();
        ui::fixSizeToContents(this, QSize(kWidth, kOperatorHeight));
    }
}

void SettingsWindow::buildUserSection() {
    userSection_ = new QGroupBox(QStringLiteral("用户设置区"), this);
    userSection_->setObjectName(QStringLiteral("用户设置区"));
    QWidget* s = userSection_;
    auto* grid = new QGridLayout(s);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setVerticalSpacing(4);

    styleBox_ = namedCombo(s, QStringLiteral("风格框"));
    styleBox_->addItems({QStringLiteral("不启用界面风格"), QStringLiteral("启用XP界面风格")});
    addPair(grid, 0, 0, QStringLiteral("界面风格："), styleBox_);
    skinBox_ = namedCombo(s, QStringLiteral("皮肤框"));
    addPair(grid, 0, 1, QStringLiteral("界面皮肤："), skinBox_);

    aeroBox_ = namedCombo(s, QStringLiteral("Aero框"));
    aeroBox_->addItems({QStringLiteral("不启用Aero效果"), QStringLiteral("启用Aero效果")});
    addPair(grid, 1, 0, QStringLiteral("Aero效果："), aeroBox_);
    previewBox_ = new QCheckBox(QStringLiteral("即时预览"), s);
    previewBox_->setObjectName(QStringLiteral("预览框"));
    // The preview box sits in column 3 of row 1 without a label of its own.
    grid->addWidget(previewBox_, 1, 3);

    // The remembered login is only shown here; the login window changes it.
    savePasswordBox_ = new QCheckBox(QStringLiteral("保存密码"), s);
    savePasswordBox_->setObjectName(QStringLiteral("选择框1"));
    savePasswordBox_->setEnabled(false);
    autoLoginBox_ = new QCheckBox(QStringLiteral("自动登陆"), s);
    autoLoginBox_->setObjectName(QStringLiteral("选择框2"));
    autoLoginBox_->setEnabled(false);
    auto* loginOptions = new QHBoxLayout;
    loginOptions->addWidget(savePasswordBox_);
    loginOptions->addWidget(autoLoginBox_);
    loginOptions->addStretch();
    addPair(grid, 2, 0, QStringLiteral("登陆选项："), loginOptions, 3);

    // A close button's index is its stored value: "0", "1" or "2" in field 4.
    const QString captions[3] = {QStringLiteral("隐藏到任务栏，不退出程序"), QStringLiteral("退出程序"),
                                 QStringLiteral("退出时弹出提示")};
    auto* closeOptions = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        closeButtons_[i] = new QRadioButton(captions[i], s);
        closeButtons_[i]->setObjectName(QStringLiteral("单选框%1").arg(i));
        closeOptions->addWidget(closeButtons_[i]);
    }
    closeOptions->addStretch();
    addPair(grid, 3, 0, QStringLiteral("关闭窗口："), closeOptions, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Slots run in connection order: applyStyleRule moves the skin box to "no skin" (which
    // detaches a previewed skin) before previewStyle paints the new style.
    connect(styleBox_, &QComboBox::currentIndexChanged, this, &SettingsWindow::applyStyleRule);
    connect(styleBox_, &QComboBox::currentIndexChanged, this, &SettingsWindow::previewStyle);
    connect(skinBox_, &QComboBox::currentIndexChanged, this, &SettingsWindow::previewSkin);
    // The warning comes each time the box is ticked, and preview still switches on afterwards.
    connect(previewBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            context_.prompts().warning(
                QStringLiteral("使用即时预览对电脑性能要求较高并且可能会造成软件不稳定，请慎用！"));
        }
    });
}

void SettingsWindow::buildSystemSection() {
    systemSection_ = new QGroupBox(QStringLiteral("系统设置区"), this);
    systemSection_->setObjectName(QStringLiteral("系统设置区"));
    QWidget* s = systemSection_;
    // Two columns of label and box.
    auto* grid = new QGridLayout(s);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setVerticalSpacing(4);

    permissionBox_ = namedCombo(s, QStringLiteral("订单权限框"));
    permissionBox_->addItems({QStringLiteral("不允许"), QStringLiteral("允许")});
    addPair(grid, 0, 0, QStringLiteral("订单权限："), permissionBox_);
    shippingBox_ = namedCombo(s, QStringLiteral("发货选项框"));
    shippingBox_->addItems({QStringLiteral("自已联系物流"), QStringLiteral("网店在线下单")});
    addPair(grid, 0, 1, QStringLiteral("发货选项："), shippingBox_);

    carrierBox_ = namedCombo(s, QStringLiteral("物流框"));
    addPair(grid, 1, 0, QStringLiteral("默认物流："), carrierBox_);
    departmentBox_ = namedCombo(s, QStringLiteral("部门框"));
    deleteDepartmentButton_ = new QPushButton(QStringLiteral("删除"), s);
    deleteDepartmentButton_->setObjectName(QStringLiteral("按钮1"));
    auto* department = new QHBoxLayout;
    department->addWidget(departmentBox_, 1);
    department->addWidget(deleteDepartmentButton_);
    addPair(grid, 1, 1, QStringLiteral("部门设置："), department);

    waybillPrinterBox_ = namedCombo(s, QStringLiteral("打印机框1"));
    addPair(grid, 2, 0, QStringLiteral("快递单打印机："), waybillPrinterBox_);
    deliveryPrinterBox_ = namedCombo(s, QStringLiteral("打印机框2"));
    addPair(grid, 2, 1, QStringLiteral("发货单打印机："), deliveryPrinterBox_);

    // labelBoxes_[0..3] share their indices with kEmptyBoxDefaults and map to system fields 6 to
    // 9.
    labelBoxes_[0] = namedEdit(s, QStringLiteral("编辑框1"));
    addPair(grid, 3, 0, QStringLiteral("分类名称："), labelBoxes_[0]);
    labelBoxes_[1] = namedEdit(s, QStringLiteral("编辑框2"));
    addPair(grid, 3, 1, QStringLiteral("规格名称："), labelBoxes_[1]);
    labelBoxes_[2] = namedEdit(s, QStringLiteral("编辑框3"));
    addPair(grid, 4, 0, QStringLiteral("颜色名称："), labelBoxes_[2]);
    companyBox_ = namedEdit(s, QStringLiteral("公司框"));
    addPair(grid, 4, 1, QStringLiteral("公司名称："), companyBox_);
    labelBoxes_[3] = namedEdit(s, QStringLiteral("编辑框4"));
    addPair(grid, 5, 0, QStringLiteral("评价内容："), labelBoxes_[3], 3);
    phoneBox_ = namedEdit(s, QStringLiteral("电话框"));
    addPair(grid, 6, 0, QStringLiteral("售后电话："), phoneBox_);
    websiteBox_ = namedEdit(s, QStringLiteral("网址框"));
    addPair(grid, 6, 1, QStringLiteral("网店网址："), websiteBox_);
    // The join code of the shop key, for "只配置服务器" on another desk.
    joinCodeBox_ = namedEdit(s, QStringLiteral("加入码框"));
    // Read-only, as the code only comes from the shop key; the copy button puts its text on the
    // clipboard.
    joinCodeBox_->setReadOnly(true);
    copyJoinCodeButton_ = new QPushButton(QStringLiteral("复制"), s);
    copyJoinCodeButton_->setObjectName(QStringLiteral("复制加入码按钮"));
    auto* joinCode = new QHBoxLayout;
    joinCode->addWidget(joinCodeBox_, 1);
    joinCode->addWidget(copyJoinCodeButton_);
    addPair(grid, 7, 0, QStringLiteral("加入码："), joinCode, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    for (QLineEdit* box : labelBoxes_) {
        // The event filter fills an empty label box with its default when it loses the focus.
        box->installEventFilter(this);
    }
    connect(departmentBox_, &QComboBox::currentIndexChanged, this, &SettingsWindow::departmentChosen);
    connect(copyJoinCodeButton_, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(joinCodeBox_->text()); });
    connect(deleteDepartmentButton_, &QPushButton::clicked, this, &SettingsWindow::deleteDepartment);
}

void SettingsWindow::loadUserSection() {
    // The window shows what is stored now (a save of an earlier opening is not
    // in the settings read at login); the login's copy serves when the row
    // cannot be read.
    const db::ReadResult<QString> stored = repository_.userConfigValue(context_.currentOperator().id);
    // Both levels must hold a value: a failed read or a missing row falls back to the copy made at
    // login.
    if (stored && *stored) {
        userConfig_.applyStored(**stored);
    } else {
        userConfig_ = context_.userConfig();
    }
    // A row with fewer than four fields is completed with the defaults of a new
    // operator, so the window can open and saving writes a whole row.
    core::settings::UserConfig defaults;
    defaults.applyStored(core::settings::UserConfig::kNewOperatorDefault);
    // For example, a stored row of two fields runs n from 3 to 4, taking the close behaviour and
    // the field before it from the new-operator default.
    for (int n = userConfig_.fieldCount() + 1; n <= 4; ++n) {
        userConfig_.setField(n, defaults.field(n));
    }

    {
        const QSignalBlocker blockSkin(skinBox_);
        skinBox_->clear();
        skinBox_->addItem(kNoSkin);
        skinBox_->addItems(skinFiles(context_.programFolder()));
        const QString storedSkin = userConfig_.skin();
        // "1" and an empty skin both mean no skin; any other name that is not found among the
        // files, or that matches only the "no skin" item, is appended so applyStyleRule can select
        // it and saving keeps it.
        if (!storedSkin.isEmpty() && storedSkin != QLatin1String("1")) {
            const int at = skinBox_->findText(storedSkin, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (at <= 0) {
                skinBox_->addItem(storedSkin);
            }
        }
        // With more than ten items the list drops down about 440 pixels.
        if (skinBox_->count() > 10) {
            skinBox_->setMaxVisibleItems(20);
        }
    }

    {
        // The style box is blocked so that loading neither previews nor triggers applyStyleRule
        // twice; the explicit call then sets skin and Aero from the stored values.
        const QSignalBlocker blockStyle(styleBox_);
        styleBox_->setCurrentIndex(storedIndex(userConfig_.style(), styleBox_));
    }
    applyStyleRule();

    const core::config::IniFile& ini = context_.config();
    // Only a value whose leading number is 1 ticks the box; a missing key reads as "0".
    savePasswordBox_->setChecked(
        core::settings::leadingNumber(
            ini.read(QStringLiteral("setup"), QStringLiteral("savepass"), QStringLiteral("0"))) == 1);
    autoLoginBox_->setChecked(
        core::settings::leadingNumber(
            ini.read(QStringLiteral("setup"), QStringLiteral("autologin"), QStringLiteral("0"))) == 1);

    // "0", "1" or "2" checks one close button; any other value checks none, and collectUserConfig
    // then stores an empty field 4.
    const QString closeBehaviour = userConfig_.field(4);
    for (int i = 0; i < 3; ++i) {
        // Exclusivity is switched off for each set because an auto-exclusive radio button cannot
        // be unchecked with setChecked(false); this lets every button be cleared when the value
        // matches none.
        closeButtons_[i]->setAutoExclusive(false);
        closeButtons_[i]->setChecked(closeBehaviour == QString::number(i));
        closeButtons_[i]->setAutoExclusive(true);
    }
}

void SettingsWindow::applyStyleRule() {
    const QSignalBlocker blockAero(aeroBox_);
    // The XP style (index 1) forces no skin and no Aero and locks both boxes; any other style
    // restores the stored skin and Aero and unlocks them.
    if (styleBox_->currentIndex() == 1) {
        // The skin box is not blocked, so this reselection reaches previewSkin and detaches a
        // previewed skin.
        skinBox_->setCurrentIndex(0);
        aeroBox_->setCurrentIndex(0);
        skinBox_->setEnabled(false);
        aeroBox_->setEnabled(false);
        return;
    }
    // The stored skin is restored rather than the box's last choice, so returning from the XP
    // style brings back the saved skin.
    const QString storedSkin = userConfig_.skin();
    if (storedSkin == QLatin1String("1") || storedSkin.isEmpty()) {
        skinBox_->setCurrentIndex(0);
    } else {
        const int at = skinBox_->findText(storedSkin, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // A stored skin that is not among the items falls back to "no skin".
        skinBox_->setCurrentIndex(at < 0 ? 0 : at);
    }
    aeroBox_->setCurrentIndex(storedIndex(userConfig_.aero(), aeroBox_));
    skinBox_->setEnabled(true);
    // Aero stays selectable only while sysutil's getSystemType reports a value below 8.
    aeroBox_->setEnabled(context_.sysutil().getSystemType() < 8);
}

void SettingsWindow::previewSkin() {
    // Nothing is applied unless "即时预览" is ticked.
    if (!previewBox_->isChecked()) {
        return;
    }
    // A missing kit is reported once by the module error handling.
    if (!context_.module(QStringLiteral("Skin.so")).load()) {
        return;
    }
    core::library::CompanionModules& kit = context_.companions();
    // The current skin is always detached first; index 0 ("no skin") leaves it detached, any other
    // item attaches that file from the skin folder.
    kit.skinDetach();
    if (skinBox_->currentIndex() > 0) {
        const QString skinFolder = QDir(context_.programFolder()).filePath(QStringLiteral("skin"));
        kit.skinAttachEx(QDir(skinFolder).filePath(skinBox_->currentText()), QString());
    }
}

void SettingsWindow::previewStyle() {
    if (!previewBox_->isChecked()) {
        return;
    }
    // The classic painting of every window of the program, on or off as
    // chosen; the style rule has already moved the skin box to "no skin",
    // which detached a previewed skin.
    context_.sysutil().xpStyle(0, styleBox_->currentIndex() == 1 ? 1 : 0);
}

void SettingsWindow::loadJoinCode() {
    // Without a shop key the box shows a notice instead of a code, and the copy button is disabled
    // so the notice cannot be copied.
    const std::optional<QByteArray> key = core::security::readShopKey();
    joinCodeBox_->setText(key ? core::security::joinCode(*key)
                              : QStringLiteral("本机没有店铺密钥（使用旧的内置密钥）"));
    copyJoinCodeButton_->setEnabled(key.has_value());
}

void SettingsWindow::loadSystemSection() {
    // The same two-level check as the user config: a failed read or a missing row falls back to
    // the settings read at login.
    const db::ReadResult<QString> stored = repository_.systemValue();
    if (stored && *stored) {
        systemSettings_.applyStored(**stored);
    } else {
        systemSettings_ = context_.systemSettings();
    }

    // Fields 1 and 2 are item indices; out-of-range values select the first item.
    permissionBox_->setCurrentIndex(storedIndex(systemSettings_.field(1), permissionBox_));
    shippingBox_->setCurrentIndex(storedIndex(systemSettings_.field(2), shippingBox_));

    carrierBox_->clear();
    carrierIds_.clear();
    if (const std::optional<QList<db::CarrierChoice>> carriers = repository_.enabledCarriers()) {
        for (const db::CarrierChoice& carrier : *carriers) {
            carrierBox_->addItem(carrier.name);
            carrierIds_.append(carrier.id);
        }
    }
    // carrierIds_ runs parallel to the carrier box items. A stored default that is no longer
    // enabled selects the first carrier; no carriers gives -1, and collectSystemSettings then
    // stores "0".
    const qsizetype carrier = carrierIds_.indexOf(systemSettings_.defaultCarrier());
    carrierBox_->setCurrentIndex(carrierIds_.isEmpty() ? -1 : static_cast<int>(carrier < 0 ? 0 : carrier));

    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // The installed printers come first; selectStoredName then appends a stored printer that is
    // not installed here.
    waybillPrinterBox_->addItems(printers);
    deliveryPrinterBox_->addItems(printers);
    selectStoredName(waybillPrinterBox_, systemSettings_.waybillPrinter());
    selectStoredName(deliveryPrinterBox_, systemSettings_.deliveryNotePrinter());

    for (int i = 0; i < 4; ++i) {
        // System fields 6 to 9 fill the four label boxes, in the order of kEmptyBoxDefaults.
        labelBoxes_[i]->setText(systemSettings_.field(6 + i));
    }
    companyBox_->setText(systemSettings_.company());
    phoneBox_->setText(systemSettings_.afterSalesPhone());
    websiteBox_->setText(systemSettings_.website());

    const db::ReadResult<QString> departments = repository_.departmentsValue();
    const QString departmentsText = departments && *departments ? **departments : QString();
    // Set while the box is rebuilt so that the index changes of clear and addItem do not open the
    // name prompt in departmentChosen.
    changingDepartments_ = true;
    departmentBox_->clear();
    departmentBox_->addItem(kDepartmentHeader);
    // An empty or unreadable value leaves only the header and the add item.
    if (!departmentsText.isEmpty()) {
        departmentBox_->addItems(core::settings::parseDepartments(departmentsText));
    }
    departmentBox_->addItem(kAddDepartment);
    departmentBox_->setCurrentIndex(0);
    changingDepartments_ = false;
}

void SettingsWindow::departmentChosen(int index) {
    // Only choosing the last item, the add item, prompts; the flag also stops the
    // setCurrentIndex(0) below from re-entering.
    if (changingDepartments_ || index != departmentBox_->count() - 1 || index <= 0) {
        return;
    }
    changingDepartments_ = true;
    const std::optional<QString> name = context_.prompts().inputText(QStringLiteral("请输入部门名称："), {});
    // Cancel or an empty name adds nothing; a name that is refused is reported and not added.
    if (name && !name->isEmpty()) {
        if (name->contains(QLatin1Char('|'))) {
            context_.prompts().warning(QStringLiteral("部门名称中不能含有“|”字符！"));
        } else if (!core::text::isGbkRepresentable(*name)) {
            context_.prompts().warning(QStringLiteral("部门名称中含有无法保存的字符，请修改！"));
        } else if (name->size() > kDepartmentLength) {
            context_.prompts().warning(
                QStringLiteral("部门名称太长，最多只能输入%1个字符！").arg(kDepartmentLength));
        } else {
            // Inserted before the add item so that it stays the last item.
            departmentBox_->insertItem(departmentBox_->count() - 1, *name);
        }
    }
    // The box returns to the header whether or not a name was added.
    departmentBox_->setCurrentIndex(0);
    changingDepartments_ = false;
}

void SettingsWindow::deleteDepartment() {
    const int index = departmentBox_->currentIndex();
    // Only items between the header and the add item can be removed; the removal is stored only
    // when the settings are saved.
    if (index <= 0 || index >= departmentBox_->count() - 1) {
        return;
    }
    changingDepartments_ = true;
    departmentBox_->removeItem(index);
    departmentBox_->setCurrentIndex(0);
    changingDepartments_ = false;
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // On focus-out, whichever of the four label boxes is empty gets its default; the event is
    // still passed on.
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 4; ++i) {
            if (watched == labelBoxes_[i] && labelBoxes_[i]->text().isEmpty()) {
                labelBoxes_[i]->setText(kEmptyBoxDefaults[i]);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString SettingsWindow::collectUserConfig() const {
    // Builds "style|skin|aero|close"; for example, style 0, skin "blue.she", Aero 1 and the second
    // close button give "0|blue.she|1|1". "No skin" stores "1", and no close button checked leaves
    // an empty last field, as in "0|1|0|".
    const QString skin = skinBox_->currentIndex() != 0 ? skinBox_->currentText() : QStringLiteral("1");
    QString closeBehaviour;
    for (int i = 0; i < 3; ++i) {
        if (closeButtons_[i]->isChecked()) {
            closeBehaviour = QString::number(i);
        }
    }
    return QStringList{QString::number(styleBox_->currentIndex()), skin,
                       QString::number(aeroBox_->currentIndex()), closeBehaviour}
        .join(QLatin1Char('|'));
}

QString SettingsWindow::collectSystemSettings() const {
    core::settings::SystemSettings fields;
    // A box with no selection stores 0 rather than -1.
    fields.setField(1,
                    QString::number(permissionBox_->currentIndex() < 0 ? 0 : permissionBox_->currentIndex()));
    fields.setField(2, QString::number(shippingBox_->currentIndex() < 0 ? 0 : shippingBox_->currentIndex()));
    const int carrier = carrierBox_->currentIndex();
    fields.setField(
        3, carrier >= 0 && carrier < carrierIds_.size() ? carrierIds_[carrier] : QStringLiteral("0"));
    // The printer names are stored as shown, including a name not installed here or an empty one.
    fields.setField(4, waybillPrinterBox_->currentText());
    fields.setField(5, deliveryPrinterBox_->currentText());
    for (int i = 0; i < 4; ++i) {
        fields.setField(6 + i, labelBoxes_[i]->text());
    }
    fields.setField(10, companyBox_->text());
    fields.setField(11, phoneBox_->text());
    fields.setField(12, websiteBox_->text());
    return fields.toStored();
}

QStringList SettingsWindow::collectDepartments() const {
    QStringList departments;
    // Skips the header at index 0 and the add item at the end.
    for (int i = 1; i < departmentBox_->count() - 1; ++i) {
        departments << departmentBox_->itemText(i);
    }
    return departments;
}

// Checks the fields in list order; the first one holding "|" or a character outside GBK is
// reported and focused. Widgets that are neither line edits nor combo boxes are checked as empty
// text and pass.
bool SettingsWindow::checkStorable(const QList<QPair<QWidget*, QString>>& fields) {
    for (const auto& [widget, label] : fields) {
        QString value;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            value = edit->text();
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            value = box->currentText();
        }
        // The settings are stored as one text of "|"-separated fields: a "|"
        // inside a value would shift every later field.
        QString problem;
        if (value.contains(QLatin1Char('|'))) {
            problem = QStringLiteral("%1中不能含有“|”字符，请修改！").arg(label);
        } else if (!core::text::isGbkRepresentable(value)) {
            problem = QStringLiteral("%1中含有无法保存的字符，请修改！").arg(label);
        }
        if (!problem.isEmpty()) {
            context_.prompts().warning(problem);
            widget->setFocus();
            return false;
        }
    }
    return true;
}

void SettingsWindow::save() {
    // The skin name comes from a file name, so it is checked for every operator; the system fields
    // only for an administrator, whose sections are the only ones saved.
    QList<QPair<QWidget*, QString>> fields{{skinBox_, QStringLiteral("界面皮肤")}};
    if (administrator_) {
        // A box left empty gets its default, as when it loses the focus.
        for (int i = 0; i < 4; ++i) {
            if (labelBoxes_[i]->text().isEmpty()) {
                labelBoxes_[i]->setText(kEmptyBoxDefaults[i]);
            }
        }
        fields << qMakePair<QWidget*, QString>(waybillPrinterBox_, QStringLiteral("快递单打印机"))
               << qMakePair<QWidget*, QString>(deliveryPrinterBox_, QStringLiteral("发货单打印机"))
               << qMakePair<QWidget*, QString>(labelBoxes_[0], QStringLiteral("分类名称"))
               << qMakePair<QWidget*, QString>(labelBoxes_[1], QStringLiteral("规格名称"))
               << qMakePair<QWidget*, QString>(labelBoxes_[2], QStringLiteral("颜色名称"))
               << qMakePair<QWidget*, QString>(labelBoxes_[3], QStringLiteral("评价内容"))
               << qMakePair<QWidget*, QString>(companyBox_, QStringLiteral("公司名称"))
               << qMakePair<QWidget*, QString>(phoneBox_, QStringLiteral("售后电话"))
               << qMakePair<QWidget*, QString>(websiteBox_, QStringLiteral("网店网址"));
    }
    if (!checkStorable(fields)) {
        return;
    }

    // The operator's row and the system rows are stored together or not at all.
    db::Database& db = context_.db();
    const QString userValue = collectUserConfig();
    // A failed begin also leaves stored false, so the rollback and the error message below handle
    // it.
    bool stored = db.begin() && repository_.saveUserConfig(context_.currentOperator().id, userValue);
    if (stored && administrator_) {
        stored = repository_.saveSystemValue(collectSystemSettings()) &&
                 repository_.saveDepartmentsValue(core::settings::storedDepartments(collectDepartments()));
    }
    // The commit runs only when every write succeeded.
    stored = stored && db.commit();
    if (!stored) {
        db.rollback();
        context_.prompts().error(QStringLiteral("系统设置项保存失败，请检查数据库连接后重试！"));
        return;
    }

    // The appearance is read from config.ini at the next start.
    const core::config::IniFile& ini = context_.config();
    // checkStorable has refused a "|" in the skin name, so the split gives exactly the four fields
    // and indices 0 to 2 exist.
    const QStringList values = userValue.split(QLatin1Char('|'));
    const bool written = ini.write(QStringLiteral("setup"), QStringLiteral("style"), values[0]) &&
                         ini.write(QStringLiteral("setup"), QStringLiteral("skin"), values[1]) &&
                         ini.write(QStringLiteral("setup"), QStringLiteral("aero"), values[2]);
    // The database already holds the settings here; a failed write to config.ini only warns,
    // naming the file.
    if (!written) {
        context_.prompts().warning(
            QStringLiteral("设置已保存，但无法写入配置文件 %1，界面设置要到下次登陆后才会生效！")
                .arg(ini.path()));
    } else {
        context_.prompts().plain(QStringLiteral("系统设置项修改成功，下次启动程序后生效！"));
    }
    // The window closes after a successful save, whether or not config.ini could be written.
    close();
}

}  // namespace quorvane::settings
