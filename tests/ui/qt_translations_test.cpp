// Qt's own texts in Chinese once the program's translation is installed.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

#include "ui/qt_translations.h"

namespace quorvane::testing {
namespace {

// Builds a throwaway question box with four standard buttons and reads the label Qt gives the one
// asked for, so the text reflects whichever translators are installed at the moment of the call.
QString buttonText(QMessageBox::StandardButton which) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("内容"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    return box.button(which)->text();
}

TEST(QtTranslations, MessageBoxButtonsSpeakChineseOnceInstalled) {
    ASSERT_EQ(buttonText(QMessageBox::Ok), "OK") << "Qt's own English text before";

    // Null means the .qm file was not found; the message names the file and the folder searched,
    // so a missing file is told apart from a wrong translation.
    QTranslator* translator = ui::installQtTranslations();
    ASSERT_NE(translator, nullptr) << "no " << ui::kQtTranslation << ".qm in "
                                   << ui::qtTranslationsFolder().toStdString();
    EXPECT_EQ(buttonText(QMessageBox::Ok), "确定");
    EXPECT_EQ(buttonText(QMessageBox::Cancel), "取消");
    // Only the first character is fixed for Yes and No; the rest of the label is left free.
    EXPECT_TRUE(buttonText(QMessageBox::Yes).startsWith("是")) << buttonText(QMessageBox::Yes).toStdString();
    EXPECT_TRUE(buttonText(QMessageBox::No).startsWith("否")) << buttonText(QMessageBox::No).toStdString();

    // Removing and deleting the translator puts Qt's texts back to English for later tests in the
    // same process, as the last check proves.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(buttonText(QMessageBox::Ok), "OK");
}

}  // namespace
}  // namespace quorvane::testing
