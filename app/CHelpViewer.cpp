/*
 * Opens help at a topic by starting the viewer program as a child process, remembered in
 * ProcessId. When ProcessId holds no child, it falls back to the desktop opener for the bare file.
 */
#include "app/CHelpViewer.h"

#include "app/QorvelFiles.h"
#include "app/QorvelHelp.h"
#include "platform/shell/HelpLauncher.h"
#include "platform/shell/Seam.h"
#include "platform/shell/UrlOpener.h"

CHelpViewer::CHelpViewer() : Initialized(true) {}

void CHelpViewer::Show(const std::string& topic)
{
    if (HelpFile.empty()) return;
    const std::string viewer = QorvelHelp::ViewerProgram();
    if (!viewer.empty()) {
        auto& launcher = qorvel::shell::Seam<qorvel::shell::HelpLauncher>::current();
        if (ProcessId >= 0) launcher.endChild(ProcessId);
        // A negative id from StartViewer lets the desktop fallback below run.
        ProcessId = QorvelHelp::StartViewer(viewer, HelpFile + topic);
    }
    if (ProcessId < 0 && QORVELUTILS::FileExists(HelpFile) != 0) qorvel::shell::openWithDesktop(HelpFile);
}
