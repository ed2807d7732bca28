/*
 * Rebuilds an operator combo box from the operator repository, selects the logged-in operator and
 * enables or disables the box by permission.
 */
#include "ui/operator_combo.h"

#include <QComboBox>

#include "db/operator_repository.h"
#include "ui/app_context.h"

namespace quorvane::ui {

void fillOperatorCombo(QComboBox* combo, bool withShowAll, AppContext& context) {
    combo->clear();
    if (withShowAll) {
        combo->addItem(QString::fromUtf8(kShowAllOperators));
    }
    // When the repository gives no list, only the optional 显示所有 item remains.
    if (const std::optional<QStringList> names = db::OperatorRepository(context.db()).names()) {
        combo->addItems(*names);
    }
    const core::session::CurrentOperator& current = context.currentOperator();
    // Exact match; when the name is not listed, the selection stays on the first item.
    const int index = combo->findText(current.name, Qt::MatchExactly);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
    // Disabled only when order permission is 0 and the admin flag is "0" together.
    if (context.systemSettings().orderPermission() == 0 && current.admin == QLatin1String("0")) {
        combo->setEnabled(false);
        return;
    }
    combo->setEnabled(true);
    // With 12 items all 12 show without scrolling; at ten or fewer Qt's default applies.
    if (combo->count() > 10) {
        combo->setMaxVisibleItems(combo->count());
    }
}

}  // namespace quorvane::ui
