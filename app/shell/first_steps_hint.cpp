/*
 * Shows a floating frame over the order grid's viewport that guides a desk with no orders through
 * three steps. Each step button triggers an existing main-window action, found by its caption.
 * refresh reads the desk contents and hides the frame once any order exists; otherwise it rebuilds
 * the text with done marks and shows the frame. place centres and sizes the frame inside the
 * viewport. The event filter re-places the frame when the viewport resizes and refreshes it when
 * the window is activated; a reset of the grid's model also refreshes it while it is shown.
 */
#include "shell/first_steps_hint.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "db/session_repository.h"
#include "shell/main_window.h"
#include "ui/app_context.h"

namespace quorvane::shell {
namespace {

const QString kDone = QStringLiteral("（已完成）");

QPushButton* stepButton(QWidget* parent, const char* name, const char* caption, QAction* command) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    // Without an action the button is still shown but triggers nothing.
    if (command != nullptr) {
        QObject::connect(button, &QPushButton::clicked, command, &QAction::trigger);
    }
    return button;
}

}  // namespace

FirstStepsHint::FirstStepsHint(AppContext& context, MainWindow& window)
    : QFrame(window.orderGrid()->viewport()), context_(context), window_(window) {
    setObjectName(QStringLiteral("首次使用提示"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("首次使用提示文字"));
    text_->setWordWrap(true);
    accountButton_ = stepButton(this, "添加网店帐号按钮", "1. 添加网店帐号…",
                                window.action(QStringLiteral("系统设置(&X)")));
    carrierButton_ = stepButton(this, "添加常用物流按钮", "2. 添加常用物流…",
                                window.action(QStringLiteral("常用物流管理")));
    orderButton_ =
        stepButton(this, "添加第一个订单按钮", "3. 添加第一个订单…",
                   window.action(QStringLiteral("订单信息管理(&O)"), QStringLiteral("添加订单(&A)")));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(accountButton_);
    buttons->addWidget(carrierButton_);
    buttons->addWidget(orderButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    hide();

    window.orderGrid()->viewport()->installEventFilter(this);
    window.installEventFilter(this);
    // Every search refills the list: an order saved meanwhile ends the hint.
    if (QAbstractItemModel* model = window.orderGrid()->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            if (!isHidden()) {
                refresh();
            }
        });
    }
}

void FirstStepsHint::refresh() {
    if (!context_.currentOperator().loggedIn()) {
        return;
    }
    const std::optional<db::DeskContents> contents = db::SessionRepository(context_.db()).deskContents();
    if (!contents) {
        return;
    }
    if (contents->orders) {
        hide();
        return;
    }
    QString text = QStringLiteral("欢迎使用 Quorvane！数据库中还没有订单，请按以下三步开始：\n");
    text += QStringLiteral("1. 在“系统设置”中添加网店帐号（下载订单、识别交易页面时使用）") +
            (contents->shopAccounts ? kDone : QString()) + QStringLiteral("；\n");
    text += QStringLiteral("2. 在“常用物流管理”中添加发货用的物流公司") +
            (contents->carriers ? kDone : QString()) + QStringLiteral("；\n");
    text += QStringLiteral("3. 添加第一个订单。添加订单后，本提示不再显示。");
    QAction* carriers = window_.action(QStringLiteral("常用物流管理"));
    // A disabled carrier action adds a line saying only administrators can add carriers, and the
    // carrier button below is disabled with it.
    if (carriers != nullptr && !carriers->isEnabled()) {
        text += QStringLiteral("\n常用物流只有管理员可以添加。");
    }
    text_->setText(text);
    carrierButton_->setEnabled(carriers != nullptr && carriers->isEnabled());
    place();
    show();
    raise();
}

void FirstStepsHint::place() {
    const QWidget* area = parentWidget();
    // The width stays between 200 and 560, with 10 pixels of margin on each side: a 400-wide
    // viewport gives 380, and a 150-wide one still gives 200.
    const int width = qMin(560, qMax(200, area->width() - 20));
    // The height comes from heightForWidth when it reports a value, otherwise from the size hint.
    // It is capped at the viewport height less 10, but never below 60.
    const int height = qMin(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                            qMax(60, area->height() - 10));
    resize(width, height);
    // qMax pins the frame to the top-left corner when it is larger than the viewport.
    move(qMax(0, (area->width() - width) / 2), qMax(0, (area->height() - height) / 2));
}

bool FirstStepsHint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    } else if (watched == &window_ && event->type() == QEvent::WindowActivate && !isHidden()) {
        // Back from the settings, carrier or order window: the steps may be done now.
        refresh();
    }
    // Events are never consumed, so the viewport and the window still handle them as usual.
    return QFrame::eventFilter(watched, event);
}

}  // namespace quorvane::shell
