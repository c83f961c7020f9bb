/*
 * GUI tests that load the shipped language file with Russian chosen as the current language and
 * check that the codec and preset dialogs take their captions, labels, tab names, list items and
 * tooltips from it. A scoped helper writes the language choice into a temporary registry, creates
 * the language module and publishes it through the global LanguageData pointer. This happens
 * before any dialog is constructed, so every dialog built inside a test reads Russian text. A
 * second test checks that each drop-down list containing words has an entry in the file with one
 * line per item in every language the file holds.
 */
#include "app/PersistedNames.h"
#include "app/TLanguageData.h"
#include "platform/lang/LanguageFile.h"
#include "platform/registry/RegistryStore.h"
#include "settings/TWMVAdvancedForm.h"
#include "settings/TfrmLoadPreset.h"
#include "settings/TfrmSavePreset.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"
#include "tests/support/TempRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;

const std::filesystem::path kExecutable = std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

// The shipped language file, active in Russian, for the lifetime of the object.
struct RussianLanguage {
    // Declared before the module, so the temporary registry exists while the module is created and
    // is torn down only after the module is destroyed.
    testsupport::TempRegistry registry;
    std::unique_ptr<TLanguageData> module;

    RussianLanguage()
    {
        // Written before the module is built, so its construction already sees language 1 as
        // current.
        RegistryStore::standard().writeValue(Hive::LocalMachine, ProductRegistryKey, persisted::value::CurLang,
                                             Value::fromDWord(1));
        module = std::make_unique<TLanguageData>(kExecutable);
        LanguageData = module.get();
    }
    // Only clears the global pointer; the module itself is released afterwards by the unique_ptr
    // member.
    ~RussianLanguage() { LanguageData = nullptr; }

    std::string text(const char* form, const char* key) const
    {
        const auto* texts = module->LangDispatcher.File()->find(form, key);
        // Returns the text at index 1, the same index written as the current language, or an empty
        // string when the key is absent, so a missing key makes a comparison fail rather than
        // crash.
        return texts ? texts->at(1) : std::string();
    }
};

QString q(const std::string& text) { return QString::fromStdString(text); }

TEST(CodecDialogsLanguage, DialogsShowTheActiveLanguage)
{
    RussianLanguage russian;
    ASSERT_NE(russian.module->LangDispatcher.File(), nullptr) << "the shipped language file beside the tests";

    TWMVAdvancedForm wmv;
    EXPECT_EQ(wmv.windowTitle(), q(russian.text("TWMVAdvancedForm", "TWMVAdvancedForm.Caption")));
    EXPECT_EQ(wmv.cmbVBRType->itemText(1), "Ограниченный");
    EXPECT_EQ(wmv.findChild<QLabel*>("lblMaxBitrate")->text(), "Макс. битрейт");

    TfrmXVIDConfigure xvid;
    EXPECT_EQ(xvid.windowTitle(), "Настройка кодека");
    EXPECT_EQ(xvid.chQuarterPixel->toolTip(), q(russian.text("TfrmXVIDConfigure", "IDS_141")));
    EXPECT_EQ(xvid.chOptim[3]->toolTip(), q(russian.text("TfrmXVIDConfigure", "IDS_156")));
    EXPECT_FALSE(xvid.chQuarterPixel->toolTip().isEmpty());

    TfrmSettingsH264 h264;
    EXPECT_EQ(h264.lblTrackCaption->text(), "Битрейт (кбит/с)");
    EXPECT_EQ(h264.findChild<QLabel*>("lblEncodingType")->text(), "Тип кодирования:");
    EXPECT_EQ(h264.PageControl->tabText(1), "Управление битрейтом") << "tab pages are translated";
    EXPECT_EQ(h264.cmbMEMethod->itemText(3), "Полный перебор");
    EXPECT_EQ(xvid.PageControl->tabText(3), "Оптимизация");

    TfrmLoadPreset load;
    EXPECT_EQ(load.lvPresets->headerItem()->text(0), "Имя предустановки");
    EXPECT_EQ(load.lvPresets->headerItem()->text(1), "Создана");

    // The custom entry's own name is reserved in the language it is shown in.
    TfrmSavePreset save;
    std::vector<std::string> messages;
    // Replaces the dialog's message box with a recorder that answers OK, so clicking the button
    // below never blocks the test.
    save.ShowMessage = [&messages](const std::string& text, TMsgDlgType, TMsgDlgButtons) {
        messages.push_back(text);
        return int(mrOk);
    };
    save.show();
    EXPECT_EQ(save.txtPresetName->text(), "My preset 1");
    // Typing the reserved name as worded in Russian and confirming must show exactly the message
    // keyed IDS_159 and leave the chosen name empty.
    save.txtPresetName->setText(q(russian.text("TfrmSavePreset", "IDS_160")));
    save.btnOk->click();
    EXPECT_EQ(messages, std::vector<std::string>{russian.text("TfrmSavePreset", "IDS_159")});
    EXPECT_EQ(save.FPresetName, "");
}

// A list whose entries hold words is worded by the language file, entry for entry, in every
// language: an entry the file leaves out stays in English in all of them. Lists of names alone
// ("H.263", "RGB24") read the same everywhere.
TEST(CodecDialogsLanguage, EveryListOfWordsIsInTheLanguageFile)
{
    RussianLanguage russian;
    const auto* file = russian.module->LangDispatcher.File();
    ASSERT_NE(file, nullptr);
    TfrmXVIDConfigure xvid;
    TfrmSettingsH264 h264;
    TWMVAdvancedForm wmv;
    const std::pair<const char*, QWidget*> dialogs[] = {
        {"TfrmXVIDConfigure", &xvid}, {"TfrmSettingsH264", &h264}, {"TWMVAdvancedForm", &wmv}};
    for (const auto& [form, dialog] : dialogs)
        for (const QComboBox* list : dialog->findChildren<QComboBox*>()) {
            bool words = false;
            for (int i = 0; i < list->count(); ++i)
                words = words || list->itemText(i).contains(QRegularExpression("[a-zа-я]"));
            if (!words) continue;
            // The file keys a list by its object name plus ".Items".
            const std::string key = list->objectName().toStdString() + ".Items";
            const auto* texts = file->find(form, key);
            ASSERT_TRUE(texts) << form << " " << key;
            // Every language column must hold one newline-separated line per list item, so a
            // missing or extra item in any language fails.
            for (size_t language = 0; language < texts->size(); ++language)
                EXPECT_EQ(q(texts->at(language)).split('\n').size(), list->count())
                    << form << " " << key << " " << language;
        }
}

}  // namespace
