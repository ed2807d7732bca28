// The settings window "系统设置": the operator's own settings (interface
// style, skin, Aero effect, close behaviour), the shop accounts and, for
// administrators, the system-wide settings, the department list and the join
// code that brings this desk's shop key to another desk. Saved
// settings take effect at the next start.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "core/settings/settings_text.h"
#include "db/settings_repository.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvane {
class AppContext;
}

namespace quorvane::accounts {
class ShopAccountSection;
}

namespace quorvane::settings {

class SettingsWindow : public QWidget {
    Q_OBJECT

  public:
    // Reads the stored settings and fills the window; a plain operator gets the
    // user section only.
    explicit SettingsWindow(AppContext& context, QWidget* parent = nullptr);

    // The items of the skin box after "不使用皮肤": the skin files (*.she) of
    // the skin folder of the program folder.
    static QStringList skinFiles(const QString& programFolder);

    static constexpr int kWidth = 450;
    static constexpr int kAdministratorHeight = 516;
    static constexpr int kOperatorHeight = 190;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUserSection();
    void buildSystemSection();
    void loadUserSection();
    void loadSystemSection();
    // Shows this desk's shop key as its join code.
    void loadJoinCode();
    void applyStyleRule();
    void previewSkin();
    // While the live preview is ticked, a change of the style choice turns the
    // classic painting on or off at once.
    void previewStyle();
    void departmentChosen(int index);
    void deleteDepartment();
    void save();
    // Refuses texts that the stored "|"-joined form cannot keep; false after a
    // message.
    bool checkStorable(const QList<QPair<QWidget*, QString>>& fields);
    QString collectUserConfig() const;
    QString collectSystemSettings() const;
    QStringList collectDepartments() const;

    AppContext& context_;
    db::SettingsRepository repository_;
    bool administrator_ = false;
    // The stored settings as read when the window opened.
    core::settings::UserConfig userConfig_;
    core::settings::SystemSettings systemSettings_;
    QList<QString> carrierIds_;
    bool changingDepartments_ = false;

    QGroupBox* userSection_ = nullptr;
    QComboBox* styleBox_ = nullptr;
    QComboBox* skinBox_ = nullptr;
    QComboBox* aeroBox_ = nullptr;
    QCheckBox* previewBox_ = nullptr;
    QCheckBox* savePasswordBox_ = nullptr;
    QCheckBox* autoLoginBox_ = nullptr;
    QRadioButton* closeButtons_[3] = {};

    accounts::ShopAccountSection* accountSection_ = nullptr;

    QGroupBox* systemSection_ = nullptr;
    QComboBox* permissionBox_ = nullptr;
    QComboBox* shippingBox_ = nullptr;
    QComboBox* carrierBox_ = nullptr;
    QComboBox* waybillPrinterBox_ = nullptr;
    QComboBox* deliveryPrinterBox_ = nullptr;
    QLineEdit* labelBoxes_[4] = {};  // 编辑框1..4
    QLineEdit* companyBox_ = nullptr;
    QLineEdit* phoneBox_ = nullptr;
    QLineEdit* websiteBox_ = nullptr;
    QComboBox* departmentBox_ = nullptr;
    QPushButton* deleteDepartmentButton_ = nullptr;
    QLineEdit* joinCodeBox_ = nullptr;
    QPushButton* copyJoinCodeButton_ = nullptr;

    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace quorvane::settings
