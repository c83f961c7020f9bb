/*
 * Keeps the help file path, the way it is shown and the id of the viewer child started last, all
 * as file-local state. Show first ends any earlier viewer. It then starts the viewer named in the
 * registry, passing the file or "file::topic". When no viewer is set or it fails to start, the
 * desktop opener shows the file. The launcher comes from the current Seam, so it can be replaced.
 */
#include "app/QorvelHelp.h"

#include "app/PersistedNames.h"
#include "app/QorvelFiles.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/HelpLauncher.h"
#include "platform/shell/Seam.h"
#include "platform/shell/UrlOpener.h"

namespace QorvelHelp {

namespace {
std::string filePath;
QorvelHelpType helpType = htWholeFile;
int hhProcessId = 0;

qorvel::shell::HelpLauncher& launcher() { return qorvel::shell::Seam<qorvel::shell::HelpLauncher>::current(); }
}  // namespace

void Initialize(const std::string& path, QorvelHelpType type)
{
    filePath = path;
    helpType = type;
}

std::string GetPath() { return filePath; }

void Deinitialize()
{
    if (hhProcessId != 0) launcher().endChild(hhProcessId);
}

void Show(const std::string& topic)
{
    Deinitialize();
    if (QORVELUTILS::FileExists(filePath) == 0) return;
    const std::string viewer = ViewerProgram();
    if (!viewer.empty()) {
        std::string document = filePath;
        // The topic is added only when a topic was asked for and the type is not htWholeFile; for
        // example "help.chm::intro".
        if (!topic.empty() && helpType != htWholeFile) document += "::" + topic;
        hhProcessId = StartViewer(viewer, document);
        // An id of 0 or -1 means no viewer runs, so control falls through to the desktop opener.
        if (hhProcessId > 0) return;
    }
    qorvel::shell::openWithDesktop(filePath);
}

std::string ViewerProgram()
{
    try {
        return QorvelRegistry(qorvel::registry::Hive::LocalMachine, persisted::key::Maker)
            .ReadString(persisted::value::HelpViewer, "");
    } catch (const RegistryError&) {
        return {};
    }
}

int StartViewer(const std::string& viewer, const std::string& document)
{
    // A leading '-' would be read by the viewer as an option, and an empty argument names no
    // document.
    if (document.empty() || document.front() == '-') return -1;
    return launcher().startChild(viewer, {document});
}

}  // namespace QorvelHelp
