/*
 * Writes and reads the two line files. FailureSettings and SuccessSettings build the settings
 * text, whose first line, 1 or 0, says which layout follows. Write stores that text and the output
 * list, and Read parses both back with a strict whole-line integer reader, leaving the Report
 * Unreadable at the first missing or malformed piece.
 */
#include "wizard/completion/ResultFiles.h"

#include "app/PersistedNames.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace resultfiles {

namespace fs = std::filesystem;

namespace {
std::string lines(std::initializer_list<std::string> values)
{
    std::string out;
    for (const auto& v : values) out += v + "\r\n";
    return out;
}

bool writeWhole(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
}

std::optional<std::vector<std::string>> readLines(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        // Stripping one CR lets files with CR LF or bare LF line ends read alike.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::optional<int> integer(const std::vector<std::string>& lines, size_t index)
{
    if (index >= lines.size()) return std::nullopt;
    const std::string& text = lines[index];
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole line must be the number: "12 ", "+3" and an empty line are rejected, while "-1"
    // passes.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}
}  // namespace

std::string FailureSettings(int errorCode) { return lines({"1", std::to_string(errorCode)}); }

std::string SuccessSettings(int profileId, int writeOnto, int container)
{
    return lines({"0", std::to_string(profileId), std::to_string(writeOnto), std::to_string(container)});
}

std::string OutputList(const std::vector<std::string>& outputs)
{
    std::string out;
    for (const auto& o : outputs) out += o + "\r\n";
    return out;
}

bool Write(const fs::path& workFolder, const std::string& settings, const std::vector<std::string>* outputs)
{
    std::error_code ec;
    fs::create_directories(workFolder, ec);
    bool ok = writeWhole(workFolder / persisted::file::SettingsIni, settings);
    // writeWhole runs before the && is tested, so the list is written even when the settings file
    // failed, and ok ends false if either write failed.
    if (outputs) ok = writeWhole(workFolder / persisted::file::AviFileNamesIni, OutputList(*outputs)) && ok;
    return ok;
}

Report Read(const fs::path& workFolder)
{
    Report r;
    const auto settings = readLines(workFolder / persisted::file::SettingsIni);
    if (!settings) return r;
    const auto result = integer(*settings, 0);
    if (result == 1) {
        // A failure whose code line is missing or malformed stays Unreadable rather than Failure.
        if (auto code = integer(*settings, 1)) {
            r.kind = Report::Kind::Failure;
            r.errorCode = *code;
        }
        return r;
    }
    // A first line other than 0 or 1, or no readable first line at all, leaves the report
    // Unreadable.
    if (result != 0) return r;
    const auto profile = integer(*settings, 1), writeOnto = integer(*settings, 2), container = integer(*settings, 3);
    const auto names = readLines(workFolder / persisted::file::AviFileNamesIni);
    // Success needs all three numbers and the names file; lines "0", "3", "4", "1" give profile 3,
    // writeOnto 4, container 1.
    if (!profile || !writeOnto || !container || !names) return r;
    r.kind = Report::Kind::Success;
    r.profileId = *profile;
    r.writeOnto = *writeOnto;
    r.container = *container;
    for (const auto& name : *names)
        if (!name.empty()) r.outputs.push_back(name);
    return r;
}

}  // namespace resultfiles
