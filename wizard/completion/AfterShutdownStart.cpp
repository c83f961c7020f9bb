/*
 * Builds and manages the one-time XDG autostart entry. ExecLine assembles the command from the
 * program, the option, the edition switch from EditionOption and the source path, quoting through
 * execQuoted and then valueEscaped; EntryText wraps that line into the file, and Register writes
 * it where EntryPath points. Unregister deletes it. With no usable config location, Register
 * reports failure while Unregister reports nothing left.
 */
#include "wizard/completion/AfterShutdownStart.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace aftershutdown {

namespace fs = std::filesystem;

// Any deviceMode not listed, including the all-devices -1, gives an empty option, which ExecLine
// then leaves out.
std::string EditionOption(int deviceMode)
{
    switch (deviceMode) {
        case 1: return "-md:ipod";
        case 2: return "-md:psp";
        case 5: return "-md:zenvis";
        case 6: return "-md:archos";
        case 7: return "-md:bberry";
        case 8: return "-md:ps3";
        case 9: return "-md:xbox";
        default: return {};
    }
}

namespace {
// Escapes of a string value in a desktop file, applied to the whole Exec value.
std::string valueEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Quoting at the Exec level (before the value-level escapes).
std::string execQuoted(const std::string& argument)
{
    std::string out = "\"";
    for (char c : argument) {
        // Escapes added here are doubled again by valueEscaped: a"b becomes "a\"b" here and
        // "a\\"b" in the file, and 50% becomes "50%%".
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

bool needsQuotes(const std::string& argument)
{
    // An empty argument is quoted so that it stays a visible "" rather than vanishing from the
    // line.
    if (argument.empty()) return true;
    for (char c : argument)
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`%").find(c) != std::string_view::npos) return true;
    return false;
}
}  // namespace

std::string QuoteExecArgument(const std::string& argument) { return valueEscaped(execQuoted(argument)); }

std::string ExecLine(const std::string& program, int deviceMode, const std::string& sourcePath)
{
    // The program is quoted only when it holds a blank or a shell-special character; the source
    // path is always quoted.
    std::string line = needsQuotes(program) ? QuoteExecArgument(program) : program;
    line += std::string(" ") + kOption + " ";
    const std::string edition = EditionOption(deviceMode);
    if (!edition.empty()) line += edition + " ";
    line += QuoteExecArgument(sourcePath);
    // Example: /usr/bin/cliprunner, deviceMode 2 and source /m/a b.avi give /usr/bin/cliprunner
    // -aftershutdown -md:psp "/m/a b.avi" with a trailing blank; with deviceMode -1 both the
    // option and that blank drop.
    if (!edition.empty()) line += " ";
    return line;
}

fs::path EntryPath()
{
    fs::path config;
    // Only absolute values count: an XDG_CONFIG_HOME that is unset, empty or relative falls back
    // to HOME/.config, and with neither the path is empty.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') config = fs::path(home) / ".config";
    else return {};
    return config / "autostart" / "cliprunner-aftershutdown.desktop";
}

std::string EntryText(const std::string& execLine)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Cliprunner\n"
           "Exec=" +
           execLine +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool Register(const std::string& execLine)
{
    const fs::path path = EntryPath();
    if (path.empty()) return false;
    std::error_code ec;
    // A folder that could not be made is not reported here; the open below then fails and the
    // result is false.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << EntryText(execLine);
    out.close();
    return !out.fail();
}

bool Unregister()
{
    const fs::path path = EntryPath();
    if (path.empty()) return true;
    std::error_code ec;
    fs::remove(path, ec);
    // symlink_status makes a dangling link still count as present; when the path cannot be checked
    // at all, the status reads as not found.
    return !fs::exists(fs::symlink_status(path, ec));
}

}  // namespace aftershutdown
