#include "settings/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "accounts/shop_account_section.h"
#include "core/text/gbk_text.h"
#include "ui/app_context.h"

namespace quorvane::settings {
namespace {

const QString kNoSkin = QStringLiteral("不使用皮肤");
const QString kDepartmentHeader = QStringLiteral("部门管理");
const QString kAddDepartment = QStringLiteral("添加部门");
// What the label boxes and the rating box get when they are left empty.
const QString kEmptyBoxDefaults[4] = {QStringLiteral("产品分类"), QStringLiteral("产品规格"),
                                      QStringLiteral("产品颜色"),
                                      QStringLiteral("很好的买家，感谢您光临本店，欢迎您的再次光临！")};
// The longest department name: operators keep theirs in `user`.`bumen`,
// varchar(50).
constexpr int kDepartmentLength = 50;

QLabel* labelAt(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, 22);
    return label;
}

QComboBox* comboAt(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setGeometry(left, top, width, 22);
    return box;
}

QLineEdit* editAt(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(left, top, width, 22);
    return box;
}

// An index stored as text, or 0 when it is not one of the box's items.
int storedIndex(const QString& text, const QComboBox* box) {
    const int index = core::settings::leadingNumber(text);
    return index >= 0 && index < box->count() ? index : 0;
}

// Selects the item of that text; a stored name that is not in the list (a
// printer that is not installed here, a skin file that is missing) is added as
// an item of its own, so that saving without a change keeps it.
void selectStoredName(QComboBox* box, const QString& name) {
    if (name.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    int index = box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(name);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

}  // namespace

QStringList SettingsWindow::skinFiles(const QString& programFolder) {
    return QDir(QDir(programFolder).filePath(QStringLiteral("skin")))
        .entryList({QStringLiteral("*.she")}, QDir::Files, QDir::Name);
}

SettingsWindow::SettingsWindow(AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context), repository_(context.db()) {
    setObjectName(QStringLiteral("系统设置"));
    setWindowTitle(QStringLiteral("系统设置"));
    administrator_ = context_.currentOperator().isAdministrator();

    buildUserSection();
    accountSection_ = new accounts::ShopAccountSection(context_, this);
    accountSection_->setGeometry(5, 126, 440, 140);
    buildSystemSection();

    saveButton_ = new QPushButton(QStringLiteral("确定保存设置(&S)"), this);
    saveButton_->setObjectName(QStringLiteral("确定按钮"));
    cancelButton_ = new QPushButton(QStringLiteral("取消关闭(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("取消按钮"));
    connect(saveButton_, &QPushButton::clicked, this, &SettingsWindow::save);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);

    loadUserSection();
    // A plain operator gets the user section only: the shop accounts and the
    // system settings are neither shown nor read.
    const int buttonTop = administrator_ ? 462 : 130;
    saveButton_->setGeometry(90, buttonTop, 130, 28);
    cancelButton_->setGeometry(230, buttonTop, 130, 28);
    if (administrator_) {
        accountSection_->load();
        loadSystemSection();
        setFixedSize(kWidth, kAdministratorHeight);
    } else {
        accountSection_->hide();
        systemSection_->hide();
        setFixedSize(kWidth, kOperatorHeight);
    }
}

void SettingsWindow::buildUserSection() {
    userSection_ = new QGroupBox(QStringLiteral("用户设置区"), this);
    userSection_->setObjectName(QStringLiteral("用户设置区"));
    userSection_->setGeometry(5, 5, 440, 118);
    QWidget* s = userSection_;

    labelAt(s, QStringLiteral("界面风格："), 10, 18, 64);
    styleBox_ = comboAt(s, QStringLiteral("风格框"), 74, 18, 140);
    styleBox_->addItems({QStringLiteral("不启用界面风格"), QStringLiteral("启用XP界面风格")});
    labelAt(s, QStringLiteral("界面皮肤："), 224, 18, 64);
    skinBox_ = comboAt(s, QStringLiteral("皮肤框"), 288, 18, 144);

    labelAt(s, QStringLiteral("Aero效果："), 10, 44, 64);
    aeroBox_ = comboAt(s, QStringLiteral("Aero框"), 74, 44, 140);
    aeroBox_->addItems({QStringLiteral("不启用Aero效果"), QStringLiteral("启用Aero效果")});
    previewBox_ = new QCheckBox(QStringLiteral("即时预览"), s);
    previewBox_->setObjectName(QStringLiteral("预览框"));
    previewBox_->setGeometry(288, 44, 144, 22);

    // The remembered login is only shown here; the login window changes it.
    labelAt(s, QStringLiteral("登陆选项："), 10, 68, 64);
    savePasswordBox_ = new QCheckBox(QStringLiteral("保存密码"), s);
    savePasswordBox_->setObjectName(QStringLiteral("选择框1"));
    savePasswordBox_->setGeometry(74, 68, 100, 22);
    savePasswordBox_->setEnabled(false);
    autoLoginBox_ = new QCheckBox(QStringLiteral("自动登陆"), s);
    autoLoginBox_->setObjectName(QStringLiteral("选择框2"));
    autoLoginBox_->setGeometry(180, 68, 100, 22);
    autoLoginBox_->setEnabled(false);

    labelAt(s, QStringLiteral("关闭窗口："), 10, 92, 64);
    const QString captions[3] = {QStringLiteral("隐藏到任务栏，不退出程序"), QStringLiteral("退出程序"),
                                 QStringLiteral("退出时弹出提示")};
    const int lefts[3] = {74, 254, 330};
    const int widths[3] = {178, 74, 106};
    for (int i = 0; i < 3; ++i) {
        closeButtons_[i] = new QRadioButton(captions[i], s);
        closeButtons_[i]->setObjectName(QStringLiteral("单选框%1").arg(i));
        closeButtons_[i]->setGeometry(lefts[i], 92, widths[i], 22);
    }

    connect(styleBox_, &QComboBox::currentIndexChanged, this, &SettingsWindow::applyStyleRule);
    connect(skinBox_, &QComboBox::currentIndexChanged, this, &SettingsWindow::previewSkin);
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
    systemSection_->setGeometry(5, 268, 440, 190);
    QWidget* s = systemSection_;
    // Two columns of label and box.
    const int leftLabel = 10;
    const int leftBox = 94;
    const int rightLabel = 224;
    const int rightBox = 308;
    const int boxWidth = 124;
    auto row = [](int n) { return 18 + 24 * n; };

    labelAt(s, QStringLiteral("订单权限："), leftLabel, row(0), 84);
    permissionBox_ = comboAt(s, QStringLiteral("订单权限框"), leftBox, row(0), boxWidth);
    permissionBox_->addItems({QStringLiteral("不允许"), QStringLiteral("允许")});
    labelAt(s, QStringLiteral("发货选项："), rightLabel, row(0), 84);
    shippingBox_ = comboAt(s, QStringLiteral("发货选项框"), rightBox, row(0), boxWidth);
    shippingBox_->addItems({QStringLiteral("自已联系物流"), QStringLiteral("网店在线下单")});

    labelAt(s, QStringLiteral("默认物流："), leftLabel, row(1), 84);
    carrierBox_ = comboAt(s, QStringLiteral("物流框"), leftBox, row(1), boxWidth);
    labelAt(s, QStringLiteral("部门设置："), rightLabel, row(1), 84);
    departmentBox_ = comboAt(s, QStringLiteral("部门框"), rightBox, row(1), 84);
    deleteDepartmentButton_ = new QPushButton(QStringLiteral("删除"), s);
    deleteDepartmentButton_->setObjectName(QStringLiteral("按钮1"));
    deleteDepartmentButton_->setGeometry(rightBox + 88, row(1), 36, 22);

    labelAt(s, QStringLiteral("快递单打印机："), leftLabel, row(2), 84);
    waybillPrinterBox_ = comboAt(s, QStringLiteral("打印机框1"), leftBox, row(2), boxWidth);
    labelAt(s, QStringLiteral("发货单打印机："), rightLabel, row(2), 84);
    deliveryPrinterBox_ = comboAt(s, QStringLiteral("打印机框2"), rightBox, row(2), boxWidth);

    labelAt(s, QStringLiteral("分类名称："), leftLabel, row(3), 84);
    labelBoxes_[0] = editAt(s, QStringLiteral("编辑框1"), leftBox, row(3), boxWidth);
    labelAt(s, QStringLiteral("规格名称："), rightLabel, row(3), 84);
    labelBoxes_[1] = editAt(s, QStringLiteral("编辑框2"), rightBox, row(3), boxWidth);
    labelAt(s, QStringLiteral("颜色名称："), leftLabel, row(4), 84);
    labelBoxes_[2] = editAt(s, QStringLiteral("编辑框3"), leftBox, row(4), boxWidth);
    labelAt(s, QStringLiteral("公司名称："), rightLabel, row(4), 84);
    companyBox_ = editAt(s, QStringLiteral("公司框"), rightBox, row(4), boxWidth);
    labelAt(s, QStringLiteral("评价内容："), leftLabel, row(5), 84);
    labelBoxes_[3] = editAt(s, QStringLiteral("编辑框4"), leftBox, row(5), rightBox + boxWidth - leftBox);
    labelAt(s, QStringLiteral("售后电话："), leftLabel, row(6), 84);
    phoneBox_ = editAt(s, QStringLiteral("电话框"), leftBox, row(6), boxWidth);
    labelAt(s, QStringLiteral("网店网址："), rightLabel, row(6), 84);
    websiteBox_ = editAt(s, QStringLiteral("网址框"), rightBox, row(6), boxWidth);

    for (QLineEdit* box : labelBoxes_) {
        box->installEventFilter(this);
    }
    connect(departmentBox_, &QComboBox::currentIndexChanged, this, &SettingsWindow::departmentChosen);
    connect(deleteDepartmentButton_, &QPushButton::clicked, this, &SettingsWindow::deleteDepartment);
}

void SettingsWindow::loadUserSection() {
    // The window shows what is stored now (a save of an earlier opening is not
    // in the settings read at login); the login's copy serves when the row
    // cannot be read.
    const db::ReadResult<QString> stored = repository_.userConfigValue(context_.currentOperator().id);
    if (stored && *stored) {
        userConfig_.applyStored(**stored);
    } else {
        userConfig_ = context_.userConfig();
    }
    // A row with fewer than four fields is completed with the defaults of a new
    // operator, so the window can open and saving writes a whole row.
    core::settings::UserConfig defaults;
    defaults.applyStored(core::settings::UserConfig::kNewOperatorDefault);
    for (int n = userConfig_.fieldCount() + 1; n <= 4; ++n) {
        userConfig_.setField(n, defaults.field(n));
    }

    {
        const QSignalBlocker blockSkin(skinBox_);
        skinBox_->clear();
        skinBox_->addItem(kNoSkin);
        skinBox_->addItems(skinFiles(context_.programFolder()));
        const QString storedSkin = userConfig_.skin();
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
        const QSignalBlocker blockStyle(styleBox_);
        styleBox_->setCurrentIndex(storedIndex(userConfig_.style(), styleBox_));
    }
    applyStyleRule();

    const core::config::IniFile& ini = context_.config();
    savePasswordBox_->setChecked(
        core::settings::leadingNumber(
            ini.read(QStringLiteral("setup"), QStringLiteral("savepass"), QStringLiteral("0"))) == 1);
    autoLoginBox_->setChecked(
        core::settings::leadingNumber(
            ini.read(QStringLiteral("setup"), QStringLiteral("autologin"), QStringLiteral("0"))) == 1);

    const QString closeBehaviour = userConfig_.field(4);
    for (int i = 0; i < 3; ++i) {
        closeButtons_[i]->setAutoExclusive(false);
        closeButtons_[i]->setChecked(closeBehaviour == QString::number(i));
        closeButtons_[i]->setAutoExclusive(true);
    }
}

void SettingsWindow::applyStyleRule() {
    const QSignalBlocker blockAero(aeroBox_);
    if (styleBox_->currentIndex() == 1) {
        skinBox_->setCurrentIndex(0);
        aeroBox_->setCurrentIndex(0);
        skinBox_->setEnabled(false);
        aeroBox_->setEnabled(false);
        return;
    }
    const QString storedSkin = userConfig_.skin();
    if (storedSkin == QLatin1String("1") || storedSkin.isEmpty()) {
        skinBox_->setCurrentIndex(0);
    } else {
        const int at = skinBox_->findText(storedSkin, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        skinBox_->setCurrentIndex(at < 0 ? 0 : at);
    }
    aeroBox_->setCurrentIndex(storedIndex(userConfig_.aero(), aeroBox_));
    skinBox_->setEnabled(true);
    aeroBox_->setEnabled(context_.sysutil().getSystemType() < 8);
}

void SettingsWindow::previewSkin() {
    if (!previewBox_->isChecked()) {
        return;
    }
    // A missing kit is reported once by the module error handling.
    if (!context_.module(QStringLiteral("Skin.so")).load()) {
        return;
    }
    core::library::CompanionModules& kit = context_.companions();
    kit.skinDetach();
    if (skinBox_->currentIndex() > 0) {
        const QString skinFolder = QDir(context_.programFolder()).filePath(QStringLiteral("skin"));
        kit.skinAttachEx(QDir(skinFolder).filePath(skinBox_->currentText()), QString());
    }
}

void SettingsWindow::loadSystemSection() {
    const db::ReadResult<QString> stored = repository_.systemValue();
    if (stored && *stored) {
        systemSettings_.applyStored(**stored);
    } else {
        systemSettings_ = context_.systemSettings();
    }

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
    const qsizetype carrier = carrierIds_.indexOf(systemSettings_.defaultCarrier());
    carrierBox_->setCurrentIndex(carrierIds_.isEmpty() ? -1 : static_cast<int>(carrier < 0 ? 0 : carrier));

    const QStringList printers = QPrinterInfo::availablePrinterNames();
    waybillPrinterBox_->addItems(printers);
    deliveryPrinterBox_->addItems(printers);
    selectStoredName(waybillPrinterBox_, systemSettings_.waybillPrinter());
    selectStoredName(deliveryPrinterBox_, systemSettings_.deliveryNotePrinter());

    for (int i = 0; i < 4; ++i) {
        labelBoxes_[i]->setText(systemSettings_.field(6 + i));
    }
    companyBox_->setText(systemSettings_.company());
    phoneBox_->setText(systemSettings_.afterSalesPhone());
    websiteBox_->setText(systemSettings_.website());

    const db::ReadResult<QString> departments = repository_.departmentsValue();
    const QString departmentsText = departments && *departments ? **departments : QString();
    changingDepartments_ = true;
    departmentBox_->clear();
    departmentBox_->addItem(kDepartmentHeader);
    if (!departmentsText.isEmpty()) {
        departmentBox_->addItems(core::settings::parseDepartments(departmentsText));
    }
    departmentBox_->addItem(kAddDepartment);
    departmentBox_->setCurrentIndex(0);
    changingDepartments_ = false;
}

void SettingsWindow::departmentChosen(int index) {
    if (changingDepartments_ || index != departmentBox_->count() - 1 || index <= 0) {
        return;
    }
    changingDepartments_ = true;
    const std::optional<QString> name = context_.prompts().inputText(QStringLiteral("请输入部门名称："), {});
    if (name && !name->isEmpty()) {
        if (name->contains(QLatin1Char('|'))) {
            context_.prompts().warning(QStringLiteral("部门名称中不能含有“|”字符！"));
        } else if (!core::text::isGbkRepresentable(*name)) {
            context_.prompts().warning(QStringLiteral("部门名称中含有无法保存的字符，请修改！"));
        } else if (name->size() > kDepartmentLength) {
            context_.prompts().warning(
                QStringLiteral("部门名称太长，最多只能输入%1个字符！").arg(kDepartmentLength));
        } else {
            departmentBox_->insertItem(departmentBox_->count() - 1, *name);
        }
    }
    departmentBox_->setCurrentIndex(0);
    changingDepartments_ = false;
}

void SettingsWindow::deleteDepartment() {
    const int index = departmentBox_->currentIndex();
    if (index <= 0 || index >= departmentBox_->count() - 1) {
        return;
    }
    changingDepartments_ = true;
    departmentBox_->removeItem(index);
    departmentBox_->setCurrentIndex(0);
    changingDepartments_ = false;
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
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
    fields.setField(1,
                    QString::number(permissionBox_->currentIndex() < 0 ? 0 : permissionBox_->currentIndex()));
    fields.setField(2, QString::number(shippingBox_->currentIndex() < 0 ? 0 : shippingBox_->currentIndex()));
    const int carrier = carrierBox_->currentIndex();
    fields.setField(
        3, carrier >= 0 && carrier < carrierIds_.size() ? carrierIds_[carrier] : QStringLiteral("0"));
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
    for (int i = 1; i < departmentBox_->count() - 1; ++i) {
        departments << departmentBox_->itemText(i);
    }
    return departments;
}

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
    bool stored = db.begin() && repository_.saveUserConfig(context_.currentOperator().id, userValue);
    if (stored && administrator_) {
        stored = repository_.saveSystemValue(collectSystemSettings()) &&
                 repository_.saveDepartmentsValue(core::settings::storedDepartments(collectDepartments()));
    }
    stored = stored && db.commit();
    if (!stored) {
        db.rollback();
        context_.prompts().error(QStringLiteral("系统设置项保存失败，请检查数据库连接后重试！"));
        return;
    }

    // The appearance is read from config.ini at the next start.
    const core::config::IniFile& ini = context_.config();
    const QStringList values = userValue.split(QLatin1Char('|'));
    const bool written = ini.write(QStringLiteral("setup"), QStringLiteral("style"), values[0]) &&
                         ini.write(QStringLiteral("setup"), QStringLiteral("skin"), values[1]) &&
                         ini.write(QStringLiteral("setup"), QStringLiteral("aero"), values[2]);
    if (!written) {
        context_.prompts().warning(
            QStringLiteral("设置已保存，但无法写入配置文件 %1，界面设置要到下次登陆后才会生效！")
                .arg(ini.path()));
    } else {
        context_.prompts().plain(QStringLiteral("系统设置项修改成功，下次启动程序后生效！"));
    }
    close();
}

}  // namespace quorvane::settings
