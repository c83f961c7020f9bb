/*
 * Checks that TLanguageData, loaded with the language picked by the CurLang value in the store,
 * also installs Qt's own translations: a non-native QFileDialog labels its look-in field in
 * another language for CurLang 2 or 6 and in English for 0. Once TLanguageData is destroyed, Qt's
 * translation is English again.
 */
#include "app/PersistedNames.h"
#include "app/TLanguageData.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempRegistry.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;

// The file dialog's own texts, which Qt translates, follow the language the program shows.
TEST(QtTranslations, FileDialogsSpeakTheLanguageShown)
{
    const auto executable = std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";
    const QString english = QStringLiteral("Look in:");
    for (uint32_t curLang : {2u, 6u, 0u}) {
        // A fresh TempRegistry per language, so each pass sees only its own CurLang.
        testsupport::TempRegistry registry;
        RegistryStore::standard().writeValue(Hive::LocalMachine, ProductRegistryKey, persisted::value::CurLang,
                                             Value::fromDWord(curLang));
        {
            // The inner block destroys language before the check after it, which needs its
            // translations gone.
            TLanguageData language(executable);
            QFileDialog dialog;
            // The non-native dialog builds Qt's own widgets, so its label can be found by object
            // name.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
            ASSERT_TRUE(lookIn);
            if (curLang == 0) EXPECT_EQ(lookIn->text(), english);
            else EXPECT_NE(lookIn->text(), english) << "CurLang " << curLang;
        }
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), english)
            << "the module took its translations with it";
    }
}

}  // namespace
