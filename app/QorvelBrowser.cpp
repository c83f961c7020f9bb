/*
 * Opens addresses through the registered browser: reads the classes root's http open command, cuts
 * the program out of it and passes both to the shell opener. An empty address does nothing.
 */
#include "app/QorvelBrowser.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/UrlOpener.h"

std::string BrowserProgram(std::string_view command)
{
    if (!command.empty() && command.front() == '"') {
        // For "\"C:\\B\\b.exe\" \"%1\"" the program is C:\B\b.exe; a quote that is never closed
        // gives an empty program.
        size_t close = command.find('"', 1);
        return close == std::string_view::npos ? std::string() : std::string(command.substr(1, close - 1));
    }
    return std::string(command.substr(0, command.find(' ')));
}

void OpenURLInBrowser(std::string_view url)
{
    if (url.empty()) return;
    std::string command;
    try {
        QorvelRegistry key(qorvel::registry::Hive::ClassesRoot, persisted::key::BrowserCommand);
        command = key.ReadString(persisted::value::Default, "");
    } catch (const RegistryError&) {
        // A command that is not text counts as none.
    }
    qorvel::shell::openUrl(std::string(url), BrowserProgram(command));
}
