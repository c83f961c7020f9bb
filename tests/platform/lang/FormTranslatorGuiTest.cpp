/*
 * Checks that FormTranslator puts a form's section of a language file onto the Qt widgets under a
 * dialog. Each key's object name picks a widget and its property picks the matching Qt text, from
 * window title and tooltip to combo items, header sections and tab text. German, the second
 * language, is active, so every keyed widget must show the second column, while a widget with no
 * key keeps its design text.
 */
#include "platform/lang/FormTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace qorvel::lang;

namespace {

TEST(FormTranslator, PutsTranslatedCaptionsHintsTextsAndItemsOnTheWidgets)
{
    auto file = std::make_shared<LanguageFile>(
        LanguageFile::parse("[Languages]\nName\tEnglish\tGerman\n"
                            "[TFormTest]\n"
                            "TFormTest.Caption\tTest\tPrüfung\n"
                            "btnNext.Caption\tNext >>\tWeiter >>\n"
                            "btnNext.Hint\tGo on\tWeiter\n"
                            "Label4.Caption\tVideo:\tVideo:\n"
                            "chbCheck.Caption\tCheck\tPrüfen\n"
                            "spGroup.Caption\tGroup\tGruppe\n"
                            "txtName.Text\tMovie\tFilm\n"
                            "cmbQuality.Items\tBest\\nNormal\\nFast\\nExtra\tBeste\\nNormal\n"
                            "hdrList.Items\tName\\nSize\tName\\nGröße\n"
                            "tsMain.Caption\tMain\tAllgemein\n"));
    TsiLangDispatcher dispatcher;
    dispatcher.SetFile(file);
    // Languages count from 1 in the file's column order, so 2 selects German here.
    ASSERT_TRUE(dispatcher.SetActiveLanguage(2));

    QDialog form;
    form.setObjectName("TFormTest");
    auto* next = new QPushButton("design", &form);
    next->setObjectName("btnNext");
    auto* label = new QLabel("design", &form);
    label->setObjectName("Label4");
    auto* check = new QCheckBox(&form);
    check->setObjectName("chbCheck");
    auto* group = new QGroupBox(&form);
    group->setObjectName("spGroup");
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("txtName");
    auto* combo = new QComboBox(&form);
    combo->setObjectName("cmbQuality");
    // Three design items against four English and two German ones, to show the item count is kept.
    combo->addItems({"a", "b", "c"});
    auto* header = new QHeaderView(Qt::Horizontal, &form);
    header->setObjectName("hdrList");
    // The header shows its model's section labels, so the translation has to land in the model's
    // header data.
    auto* sections = new QStandardItemModel(0, 2, &form);
    sections->setHorizontalHeaderLabels({"a", "b"});
    header->setModel(sections);
    auto* tabs = new QTabWidget(&form);
    // The page has no parent until addTab; its Caption key must change the tab's text rather than
    // anything on the page.
    auto* page = new QWidget;
    page->setObjectName("tsMain");
    tabs->addTab(page, "design");
    // No key in the section names this label, so it shows unlisted widgets are left alone.
    auto* untouched = new QLabel("keeps its text", &form);
    untouched->setObjectName("Label99");

    FormTranslator::Apply(TsiLang("TFormTest", &dispatcher), &form);
    EXPECT_EQ(form.windowTitle(), "Prüfung");
    EXPECT_EQ(next->text(), "Weiter >>");
    EXPECT_EQ(next->toolTip(), "Weiter");
    EXPECT_EQ(label->text(), "Video:");
    EXPECT_EQ(check->text(), "Prüfen");
    EXPECT_EQ(group->title(), "Gruppe");
    EXPECT_EQ(edit->text(), "Film");
    ASSERT_EQ(combo->count(), 3) << "items keep their number";
    EXPECT_EQ(combo->itemText(0), "Beste");
    EXPECT_EQ(combo->itemText(1), "Normal");
    // The German list has only two entries, so the third item keeps its design text.
    EXPECT_EQ(combo->itemText(2), "c");
    EXPECT_EQ(untouched->text(), "keeps its text");
    EXPECT_EQ(sections->headerData(1, Qt::Horizontal).toString(), "Größe") << "a header standing alone";
    EXPECT_EQ(tabs->tabText(0), "Allgemein") << "a tab page's caption is its tab's text";
}

}  // namespace
