/*
 * Starts programs for addresses and files through whichever ProcessLauncher the seam currently
 * holds. openUrl tries the named browser and falls back to openWithDesktop, and isStartable
 * decides whether the browser is worth trying.
 */
#include "platform/shell/UrlOpener.h"

#include "platform/shell/ProcessLauncher.h"
#include "platform/shell/Seam.h"

#include <QStandardPaths>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace qorvel::shell {

namespace {
constexpr const char* kDesktopOpener = "xdg-open";

bool looksLikeAnOption(const std::string& argument) { return !argument.empty() && argument.front() == '-'; }
}  // namespace

bool isStartable(const std::string& program)
{
    if (program.empty()) return false;
    // A bare name is looked up on PATH; a path must be a regular file the process may execute.
    if (program.find('/') == std::string::npos)
        return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
    struct stat st {};
    return ::stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(program.c_str(), X_OK) == 0;
}

bool openWithDesktop(const std::string& target)
{
    if (target.empty() || looksLikeAnOption(target)) return false;
    return Seam<ProcessLauncher>::current().startDetached(kDesktopOpener, {target}, {});
}

bool openUrl(const std::string& url, const std::string& browser)
{
    if (url.empty() || looksLikeAnOption(url)) return false;
    if (isStartable(browser) && Seam<ProcessLauncher>::current().startDetached(browser, {url}, {})) return true;
    return openWithDesktop(url);
}

}  // namespace qorvel::shell
