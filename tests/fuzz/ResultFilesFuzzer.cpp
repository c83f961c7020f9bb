// libFuzzer target for the result files a shutdown run leaves. The input is "settings.ini",
// then, after the first NUL byte, "avifilenames.ini" (missing when there is no NUL). A report
// the reader makes, written by the writer and read again, must come back the same.
#include "wizard/completion/ResultFiles.h"

#include "app/PersistedNames.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

using fuzzsupport::check;
using resultfiles::Report;

namespace {

bool same(const Report& a, const Report& b)
{
    return a.kind == b.kind && a.errorCode == b.errorCode && a.profileId == b.profileId && a.writeOnto == b.writeOnto &&
           a.container == b.container && a.outputs == b.outputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const auto folder = fuzzsupport::scratch() / "work";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    fuzzsupport::writeFile(folder / persisted::file::SettingsIni, input.substr(0, split));
    if (split != std::string_view::npos)
        fuzzsupport::writeFile(folder / persisted::file::AviFileNamesIni, input.substr(split + 1));

    const Report report = resultfiles::Read(folder);
    for (const auto& name : report.outputs) check(!name.empty() && name.find('\n') == std::string::npos);
    if (report.kind == Report::Kind::Unreadable) {
        check(report.outputs.empty());
        return 0;
    }

    std::filesystem::remove_all(folder, ignored);
    if (report.kind == Report::Kind::Failure) {
        check(report.outputs.empty());
        check(resultfiles::Write(folder, resultfiles::FailureSettings(report.errorCode), nullptr));
    } else {
        check(resultfiles::Write(folder,
                                 resultfiles::SuccessSettings(report.profileId, report.writeOnto, report.container),
                                 &report.outputs));
    }
    check(same(resultfiles::Read(folder), report));
    return 0;
}
