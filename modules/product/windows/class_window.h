// The product classes ("管理" + the class label): the class tree with two
// levels, and add (top class or sub-class), rename, move and delete. Not
// modal; it deletes itself when closed.
#pragma once

#include <QWidget>

#include "db/database.h"
#include "services/prompts.h"

class QComboBox;
class QTreeWidget;

namespace quorvane::product {

class ClassWindow : public QWidget {
    Q_OBJECT

  public:
    ClassWindow(db::Database& db, services::Prompts& prompts, const QString& classLabel, QWidget* owner);

    void reload(const QString& selectId = {});
    // The id of the chosen class; empty for none.
    QString currentClassId() const;
    bool selectClass(const QString& classId);

    // The commands; names and the new parent come from the prompts and the
    // parent box 上级分类框.
    void addTopClass();
    void addSubClass();
    void renameClass();
    void moveClass();
    void deleteClass();

  private:
    void addClass(const QString& parentId);

    db::Database& db_;
    services::Prompts& prompts_;
    QString classLabel_;
    QTreeWidget* tree_ = nullptr;
    QComboBox* parent_ = nullptr;
};

}  // namespace quorvane::product
