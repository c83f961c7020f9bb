/*
 * Lists the user presets kept as .xml files in one folder, each loaded into its own CVideoSettings
 * with its path and last-write time. Fill rebuilds the list from scratch. Remove drops an entry
 * and then deletes its file.
 */
#include "settings/UserPresetList.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {

Q_LOGGING_CATEGORY(lcUserPresets, "cliprunner.presets")

bool endsWithXml(const std::string& name)
{
    static constexpr std::string_view kExtension = ".xml";
    // A name that is only ".xml" is refused. The extension is compared without case, so "Clip.XML"
    // is accepted.
    if (name.size() <= kExtension.size()) return false;
    return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

void UserPresetList::Fill(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    entries_.clear();
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened yields an empty list. An error partway through stops the scan
    // but keeps the files already found.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The catalogue file is skipped by an exact, case-sensitive name match.
        if (name == kCatalogueFileName || !endsWithXml(name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        files.push_back(it->path());
    }
    // Sorted by name without case. std::sort is not stable, so names differing only in case come
    // in no fixed order.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return lessIgnoringCase(a.filename().string(), b.filename().string());
    });
    for (const fs::path& file : files) {
        auto profile = std::make_unique<CVideoSettings>();
        std::string error;
        if (!profile->LoadUserPreset(file, &error)) {
            qCInfo(lcUserPresets).noquote()
                << "Left out of the list, not a user preset:" << QString::fromStdString(error);
            continue;
        }
        std::error_code timeError;
        const auto written = fs::last_write_time(file, timeError);
        // When the time cannot be read, the entry gets the clock's epoch instead of failing.
        const auto modified = timeError ? std::chrono::system_clock::time_point{}
                                        : std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                                              std::chrono::file_clock::to_sys(written));
        entries_.push_back({file, std::move(profile), modified});
    }
}

bool UserPresetList::Remove(size_t index)
{
    namespace fs = std::filesystem;
    if (index >= entries_.size()) return false;
    const fs::path file = entries_[index].file;
    // The entry leaves the list before deletion is tried, so it is gone even when the call returns
    // false.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    // symlink_status means a link itself is removed, never its target. A directory is refused, and
    // a file already gone makes remove return false.
    if (ec || fs::is_directory(status)) return false;
    return fs::remove(file, ec) && !ec;
}
