// Cliprunner's entry point: reads the start options, waits for a restarting predecessor,
// creates the long-lived modules and windows in their fixed order and runs the event loop.
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/TLanguageData.h"
#include "app/TSkinData.h"
#include "converter/ConverterClasses.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/com/qt/QtOwnerThreadDispatcher.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/shell/NamedLock.h"
#include "wizard/EditionIcons.h"
#include "wizard/ProgramForms.h"
#include "wizard/SessionEndSignals.h"
#include "wizard/StartArguments.h"
#include "wizard/TfrmMain.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qorvel::shell::NamedLock;

// The maker's build probe: a machine-wide switch that marks a test installation.
void showBuildProbe()
{
    QorvelRegistry maker(QorvelRegistry::Hive::LocalMachine, persisted::key::Maker);
    if (!maker.KeyExists({}) || !maker.ValueExists(persisted::value::DebugMessages)) return;
    if (maker.ReadInteger(persisted::value::DebugMessages, 0) == 1)
        QMessageBox::information(nullptr, QString(), QStringLiteral("RELEASE\nVERSION FOR TELVIX PROJECT"));
}

int run(QApplication& application, const std::vector<std::string>& arguments)
{
    showBuildProbe();
    // Held for the process's life: tells the maker's other programs that one of the family runs.
    static std::unique_ptr<NamedLock> familyMarker = NamedLock::tryAcquire(kFamilyMarkerName, NamedLock::Mode::Shared);

    const StartArguments start = ScanStartArguments(arguments);
    if (start.iconDeviceMode >= 0) QApplication::setWindowIcon(EditionIcon(start.iconDeviceMode));
    else QApplication::setWindowIcon(EditionIcon(-1));

    static std::unique_ptr<NamedLock> restartLock;
    if (start.restart) {
        restartLock = WaitForRestartLock(60s, 5ms);
        // The previous instance did not end in time: give up quietly, but say so to the caller.
        if (!restartLock) return 2;
    }

    QGuiApplication::setApplicationDisplayName(QStringLiteral("Qorvel Cliprunner"));

    auto dispatcher = std::make_shared<com::QtOwnerThreadDispatcher>();
    com::ScopedApartment apartment(dispatcher);
    qorvel::media::registerMediaClasses();
    qorvel::converter::registerConverterClasses();

    const std::filesystem::path executable = QCoreApplication::applicationFilePath().toStdString();
    TSkinData skinData(executable);
    SkinData = &skinData;
    TLanguageData languageData(executable);
    LanguageData = &languageData;

    int result = 0;
    if (start.afterShutdown) {
        std::unique_ptr<QWidget> report(CreateAfterShutdownWindow());
        if (!report) return 1;
        SessionEndSignals sessionEnd([&application](int) { application.quit(); });
        report->show();
        result = application.exec();
    } else {
        auto mainWindow = std::make_unique<TfrmMain>(arguments);
        auto dialogs = std::make_unique<ProgramDialogs>();
        // The session's end closes the window as its close button does, and then the program,
        // whatever other window is still open.
        SessionEndSignals sessionEnd([&application, &mainWindow](int) {
            if (mainWindow) mainWindow->EndSession([&application] { application.quit(); });
        });

        mainWindow->show();
        result = application.exec();

        mainWindow.reset();
        dialogs.reset();
    }
    LanguageData = nullptr;
    SkinData = nullptr;
    return result;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> arguments(argv, argv + argc);
    QApplication application(argc, argv);
    try {
        return run(application, arguments);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), QString());
    }
    return 1;
}
