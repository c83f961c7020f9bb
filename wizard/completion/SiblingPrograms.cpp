/*
 * Finds the burner and the upload service through registry values, builds their argument lists
 * from the outputs that exist on disk, and starts them detached through the ProcessLauncher seam,
 * logging either outcome. existsAt gates every path, so missing or empty paths drop out instead of
 * reaching a program. Registry reads that throw are logged and read as empty, which the callers
 * take as not installed. An output's folder is opened through the desktop.
 */
#include "wizard/completion/SiblingPrograms.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/ProcessLauncher.h"
#include "platform/shell/Seam.h"
#include "platform/shell/UrlOpener.h"

#include <QDebug>

#include <filesystem>
#include <system_error>

namespace siblings {

namespace fs = std::filesystem;

namespace {
bool existsAt(const std::string& path)
{
    std::error_code ec;
    // The error_code overload keeps a path that cannot be checked from throwing; it simply counts
    // as absent.
    return !path.empty() && fs::exists(fs::path(path), ec);
}

// The outputs worth handing over: the first, and the second of a two-file job, when there.
std::vector<std::string> existingOutputs(const std::vector<std::string>& outputs)
{
    std::vector<std::string> found;
    // Outputs past the second never go, and the second only when the list holds exactly two.
    if (!outputs.empty() && existsAt(outputs[0])) found.push_back(outputs[0]);
    if (outputs.size() == 2 && existsAt(outputs[1])) found.push_back(outputs[1]);
    return found;
}

std::string readString(std::string_view key, std::string_view value)
{
    try {
        return QorvelRegistry(QorvelRegistry::Hive::LocalMachine, key).ReadString(value, "");
    } catch (const std::exception& e) {
        qWarning("Registry value %s of %s is unusable: %s", std::string(value).c_str(), std::string(key).c_str(),
                 e.what());
        return {};
    }
}
}  // namespace

std::string UploaderKeyword(unsigned code)
{
    switch (code) {
        case 1: return "psp";
        case 6:
        case 17:
        // Codes 6, 17 and 18 share one keyword; codes without a case, such as 19 or 20, give an
        // empty keyword, which UploaderArguments omits.
        case 18: return "phone";
        case 8: return "ipod";
        case 9: return "archos";
        case 10: return "zen";
        case 11: return "epson";
        case 12: return "bberry";
        case 14:
        case 15: return "ps3";
        default: return {};
    }
}

bool MainWindowSendsAuto(int deviceMode, unsigned code)
{
    // deviceMode -1, the all-devices mode, never sends auto; the report's rule below lacks the 19
    // and 20 exclusions.
    return deviceMode >= 0 && code != 8 && code != 14 && code != 15 && code != 19 && code != 20;
}

bool ReportSendsAuto(int profileId, unsigned code) { return profileId >= 0 && code != 8 && code != 14 && code != 15; }

std::vector<std::string> BurnerArguments(const std::vector<std::string>& outputs)
{
    std::vector<std::string> args;
    // If only the second of two outputs exists, args holds just that path, with no "data".
    if (!outputs.empty() && existsAt(outputs[0])) args = {"data", outputs[0]};
    if (outputs.size() == 2 && existsAt(outputs[1])) args.push_back(outputs[1]);
    return args;
}

std::vector<std::string> UploaderArguments(unsigned code, bool sendAuto, const std::vector<std::string>& outputs,
                                           uint64_t windowHandle)
{
    std::vector<std::string> args;
    if (auto keyword = UploaderKeyword(code); !keyword.empty()) args.push_back(keyword);
    if (sendAuto) args.push_back("auto");
    for (auto& output : existingOutputs(outputs)) args.push_back(output);
    // Example: code 1, sendAuto true, one existing output /v/a.mp4 and handle 42 give psp, auto,
    // /v/a.mp4, -hp:42.
    args.push_back("-hp:" + std::to_string(windowHandle));
    return args;
}

bool Launch(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string line = program;
    // The bracketed line is only for the log; the program gets the arguments as a list.
    for (const auto& a : arguments) line += " [" + a + "]";
    const bool started =
        qorvel::shell::Seam<qorvel::shell::ProcessLauncher>::current().startDetached(program, arguments, "");
    if (started) qInfo("Started %s", line.c_str());
    else qWarning("Could not start %s", line.c_str());
    return started;
}

std::string BurnerProgram()
{
    const std::string folder = readString(persisted::key::Discsmith, persisted::value::AppPath);
    if (folder.empty()) return {};
    // The folder and kBurnerExecutable are joined, and the result is empty unless that file
    // exists.
    const std::string program = (fs::path(folder) / kBurnerExecutable).string();
    return existsAt(program) ? program : std::string();
}

std::string UploaderProgram()
{
    const std::string program = readString(persisted::key::Sendpost, persisted::value::PathToExe);
    // An empty registry value also gives empty, since existsAt rejects it.
    return existsAt(program) ? program : std::string();
}

bool OpenOutputFolder(const std::string& outputPath)
{
    const std::string folder = fs::path(outputPath).parent_path().string();
    // A bare file name such as a.mp4 has no parent part, so nothing is opened.
    if (folder.empty()) return false;
    const bool opened = qorvel::shell::openWithDesktop(folder);
    if (!opened) qWarning("Could not open the folder %s", folder.c_str());
    return opened;
}

}  // namespace siblings
