/*
 * Tests how an address is opened in the browser. BrowserProgram takes the program out of the
 * registered command. OpenURLInBrowser runs that program with the address as its only argument, or
 * falls back on xdg-open. A temporary registry and a fake process launcher stand in for the
 * system, so each case checks exactly which launches were asked for.
 */
#include "app/PersistedNames.h"
#include "app/QorvelBrowser.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qorvel::shell;
using qorvel::registry::Hive;
using qorvel::registry::RegistryStore;
using qorvel::registry::Value;

namespace {

using Launch = FakeProcessLauncher::Launch;

TEST(OpenURLInBrowser, TakesTheProgramOfTheRegisteredCommand)
{
    const struct {
        const char* command;
        const char* program;
    } cases[] = {
        {"\"/opt/Web Browser/browser\" --new-window \"%1\"", "/opt/Web Browser/browser"},
        {"/usr/bin/firefox %u", "/usr/bin/firefox"},
        {"firefox", "firefox"},
        {"\"/unterminated", ""},
        {"", ""},
        {" leading-blank", ""},
    };
    // A quoted program runs to the closing quote, and an unquoted one to the first blank. An
    // unterminated quote, an empty command or a leading blank gives no program.
    for (const auto& c : cases) EXPECT_EQ(BrowserProgram(c.command), c.program) << c.command;
}

TEST(OpenURLInBrowser, StartsTheRegisteredBrowserWithTheAddressAloneElseTheDesktopOpener)
{
    testsupport::TempRegistry registry;
    testsupport::TempDir dir;
    // The file is made executable so the first case names a path that exists; the nowhere path
    // shows the fallback when it does not.
    const std::string browser = (dir / "My Browser").string();
    testsupport::writeFile(browser, "#!/bin/sh\n");
    ::chmod(browser.c_str(), 0755);
    const std::string url = "https://example.com/encrypted dvd?lang=en";

    const struct {
        const char* what;
        std::optional<Value> command;
        std::string url;
        std::vector<Launch> expected;
    } cases[] = {
        {"quoted path with switches",
         Value::fromString("\"" + browser + "\" -osint -url \"%1\""),
         url,
         {{browser, {url}, ""}}},
        {"no registered command", std::nullopt, url, {{"xdg-open", {url}, ""}}},
        {"path that does not exist", Value::fromString("/nowhere/browser %1"), url, {{"xdg-open", {url}, ""}}},
        {"command of another type", Value::fromDWord(1), url, {{"xdg-open", {url}, ""}}},
        {"empty address", Value::fromString("\"" + browser + "\""), "", {}},
    };
    for (const auto& c : cases) {
        // The http key is removed before each case, so a command written by an earlier case never
        // leaks into the next.
        auto store = RegistryStore::standard();
        store.deleteKey(Hive::ClassesRoot, "http");
        if (c.command) store.writeValue(Hive::ClassesRoot, persisted::key::BrowserCommand, "", *c.command);
        FakeProcessLauncher launcher;
        // While scope lives, launches go to launcher.launches instead of starting processes.
        ScopedFake<ProcessLauncher> scope(launcher);
        OpenURLInBrowser(c.url);
        EXPECT_EQ(launcher.launches, c.expected) << c.what;
    }
}

}  // namespace
