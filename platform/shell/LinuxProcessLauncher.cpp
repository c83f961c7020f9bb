/*
 * Converts the program, arguments and working folder to Qt strings and starts the program detached
 * through QProcess, so it keeps running after this process ends.
 */
#include "platform/shell/LinuxProcessLauncher.h"

#include <QProcess>
#include <QStringList>

namespace qorvel::shell {

ProcessLauncher& ProcessLauncher::platformDefault()
{
    static LinuxProcessLauncher launcher;
    return launcher;
}

bool LinuxProcessLauncher::startDetached(const std::string& program, const std::vector<std::string>& arguments,
                                         const std::string& workingFolder)
{
    // An empty program is refused before Qt is asked.
    if (program.empty()) return false;
    QStringList args;
    args.reserve(qsizetype(arguments.size()));
    for (const auto& a : arguments) args << QString::fromStdString(a);
    // An empty working folder leaves the child in ours.
    return QProcess::startDetached(QString::fromStdString(program), args, QString::fromStdString(workingFolder));
}

}  // namespace qorvel::shell
