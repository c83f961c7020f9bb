#pragma once

// What a test of the main window needs around it: a fresh user's own home and folders,
// a private registry, the converter and media classes in the class table, the language module
// over the shipped language file, and message boxes answered by the test instead of a user.
#include "app/PersistedNames.h"
#include "app/TLanguageData.h"
#include "app/TfrmProgress.h"
#include "converter/ConverterClasses.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/com/qt/QtOwnerThreadDispatcher.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/TempRegistry.h"
#include "wizard/TfrmMain.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wizardtest {

inline const std::filesystem::path kExecutable = std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

class WizardWindowFixture : public ::testing::Test {
protected:
    struct Message {
        std::string text;
        TMsgDlgType type;
        bool behindWaitWindow = false;  // the source's wait window was still up
    };

    void SetUp() override
    {
        apartment = std::make_unique<com::ScopedApartment>(std::make_shared<com::QtOwnerThreadDispatcher>());
        qorvel::media::registerMediaClasses();
        qorvel::converter::registerConverterClasses();
        language = std::make_unique<TLanguageData>(kExecutable);
        LanguageData = language.get();
    }

    void TearDown() override
    {
        window.reset();
        LanguageData = nullptr;
        language.reset();
        apartment.reset();
    }

    // A window made from `arguments` (entry 0 the program path), its messages recorded and
    // answered from `answers` (mrOk when none is left).
    TfrmMain& makeWindow(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), kExecutable.string());
        window = std::make_unique<TfrmMain>(arguments);
        window->ShowMessage = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtons) {
            messages.push_back({text, type, waitWindowShown()});
            return nextAnswer();
        };
        window->ShowMessageEx = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtonsEx,
                                       tagTQorvelMsgDlgParams*) {
            messages.push_back({text, type, waitWindowShown()});
            return nextAnswer();
        };
        return *window;
    }

    // The program started anew with `curLang` chosen, as a user who picked it would start it,
    // with `arguments` after the program's path.
    TfrmMain& startIn(int curLang, std::vector<std::string> arguments = {})
    {
        using namespace qorvel::registry;
        window.reset();
        LanguageData = nullptr;
        language.reset();
        RegistryStore::standard().writeValue(Hive::LocalMachine, ProductRegistryKey, persisted::value::CurLang,
                                             Value::fromDWord(static_cast<uint32_t>(curLang)));
        language = std::make_unique<TLanguageData>(kExecutable);
        LanguageData = language.get();
        TfrmMain& w = makeWindow(std::move(arguments));
        showWindow();
        return w;
    }

    // Shows the window and lets its start-up work run.
    void showWindow()
    {
        window->show();
        QCoreApplication::processEvents();
    }

    static bool waitWindowShown() { return frmProgress && frmProgress->isVisible(); }

    int nextAnswer()
    {
        if (answers.empty()) return mrOk;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    testsupport::TempRegistry registry;
    testsupport::FreshUserHome root;
    std::unique_ptr<com::ScopedApartment> apartment;
    std::unique_ptr<TLanguageData> language;
    std::unique_ptr<TfrmMain> window;
    std::vector<Message> messages;
    std::deque<int> answers;
};

}  // namespace wizardtest
