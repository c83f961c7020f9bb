/*
 * Finds a DVD's IFO file and proposes an output name from folder paths, and keeps the open
 * dialog's list of filters. Names found on disk are matched whatever their case through lowered
 * and childNamed. The filter table is split once into SourceFilterEntry values; QtFilterText gives
 * each its Qt form, and SourceFilterIndexOf maps such a text back to the 1-based index by
 * rebuilding the same form.
 */
#include "wizard/source/SourcePaths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string lowered(std::string s)
{
    // The cast to unsigned char keeps bytes above 127 a valid argument for tolower.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The entry of `folder` named `name` in any case; the exact spelling wins.
fs::path childNamed(const fs::path& folder, const std::string& name, bool wantFolder)
{
    // Errors go to ec instead of throwing, so a missing or unreadable folder counts as no match.
    std::error_code ec;
    auto matches = [&](const fs::path& p) { return wantFolder ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec); };
    // The exact spelling is tried first, which also spares listing the folder in the common case.
    if (fs::path exact = folder / name; matches(exact)) return exact;
    // The listing stops at its first error; when several entries differ from the name only in
    // case, the first one the iterator yields wins, in whatever order the file system lists them.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (lowered(it->path().filename().string()) == lowered(name) && matches(it->path())) return it->path();
    return {};
}

// Each entry as the Windows filter writes it: label, then its patterns separated by ";".
const char* const kFilter[][2] = {
    {"All video files",
     "*.avi;*.mpg;*.mpeg;*.mp2;*.mpe;*.mp4;*.mvv;*.m4v;*.wmv;*.asf;*.asx;*.rm;*.rmvb;*.ram;*.mov;*.qt;*.3gp2;*.3gpp;"
     "*.3gp;*.3g2;*.dv;*.dvr-ms;*.flv;*.ifo;*.vob;*.vro;*.mkv"},
    {"DVD Video", "*.ifo;*.vob"},
    {"AVI video file (*.avi)", "*.avi"},
    {"Mpeg files (*.mpg,*.mpeg,*.mp2,*.mpe,*.mp4,*.mvv,*.m4v)", "*.mpg;*.mpeg;*.mp2;*.mpe;*.mp4;*.mvv;*.m4v"},
    {"Windows Media Video (*.wmv,*.asf)", "*.wmv;*.asf"},
    {"Video CD (*.dat)", "*.dat"},
    {"Real media (*.rm,*.rmvb,*.ram)", "*.rm;*.rmvb;*.ram"},
    {"QuickTime Movie (*.mov,*.qt)", "*.mov;*.qt"},
    {"Mobile video (*.3gp2,*.3gpp,*.3gp,*.3g2)", "*.3gp2;*.3gpp;*.3gp;*.3g2"},
    {"Microsoft Digital Video Recorder (*.dvr-ms)", "*.dvr-ms"},
    {"DV Files (*.dv)", "*.dv"},
    {"IFO files (*.ifo)", "*.ifo"},
    {"VOB files (*.vob,*.vro)", "*.vob;*.vro"},
    {"Matroska Video Files (*.mkv)", "*.mkv"},
    {"Flash Video Files (*.flv)", "*.flv"},
    {"All files (*.*)", "*"},
};

}  // namespace

std::string FindDvdIfo(const std::string& folder)
{
    // Without this an empty folder would become a relative path and VIDEO_TS would be looked for
    // in the working directory.
    if (folder.empty()) return {};
    fs::path base(folder);
    // A folder that holds VIDEO_TS is tried first, through VIDEO_TS/VIDEO_TS.IFO.
    if (fs::path videoTs = childNamed(base, "VIDEO_TS", true); !videoTs.empty())
        if (fs::path ifo = childNamed(videoTs, "VIDEO_TS.IFO", false); !ifo.empty()) return ifo.string();
    // Then the folder is taken as VIDEO_TS itself.
    if (fs::path ifo = childNamed(base, "VIDEO_TS.IFO", false); !ifo.empty()) return ifo.string();
    return {};
}

std::string GetDvdFolderName(const std::string& folder, const std::string& volumeRoot)
{
    fs::path path = fs::path(folder).lexically_normal();
    // A trailing slash leaves an empty filename: "/home/u/Film/" normalizes to itself, and its
    // parent_path "/home/u/Film" carries the name.
    if (path.has_filename() == false) path = path.parent_path();
    fs::path root = volumeRoot.empty() ? fs::path() : fs::path(volumeRoot).lexically_normal();
    if (!root.empty() && !root.has_filename()) root = root.parent_path();
    // A root is an empty path, the file system's root, or the volume root when one was given.
    auto isRoot = [&](const fs::path& p) { return p.empty() || p == p.root_path() || (!root.empty() && p == root); };
    if (isRoot(path)) return {};
    // Example: "/home/u/Film/VIDEO_TS/" gives "Film", while "/media/cd/VIDEO_TS" with volume root
    // "/media/cd" gives an empty name.
    if (lowered(path.filename().string()) == "video_ts") {
        path = path.parent_path();
        if (isRoot(path)) return {};
    }
    return path.filename().string();
}

const std::vector<SourceFilterEntry>& SourceFilterEntries()
{
    // The list is built on the first call only, and every later call returns the same vector.
    static const std::vector<SourceFilterEntry> entries = [] {
        std::vector<SourceFilterEntry> list;
        for (const auto& row : kFilter) {
            SourceFilterEntry entry{row[0], {}};
            std::string patterns = row[1];
            // Every row gives at least one pattern: "*.ifo;*.vob" gives "*.ifo" and "*.vob", and
            // an empty text would give one empty pattern.
            for (size_t start = 0; start <= patterns.size();) {
                size_t end = patterns.find(';', start);
                if (end == std::string::npos) end = patterns.size();
                entry.patterns.push_back(patterns.substr(start, end - start));
                start = end + 1;
            }
            list.push_back(std::move(entry));
        }
        return list;
    }();
    return entries;
}

std::string QtFilterText(const SourceFilterEntry& entry)
{
    // Qt reads the patterns from the last parentheses, separated by blanks: a label's own list
    // ("(*.wmv,*.asf)") is replaced by one in that form.
    std::string label = entry.label;
    // "Mpeg files (*.mpg,*.mpeg,...)" loses its own list and becomes "Mpeg files"; "DVD Video" has
    // no parentheses and stays as it is.
    if (size_t open = label.rfind(" ("); open != std::string::npos && label.back() == ')') label.erase(open);
    std::string text = label + " (";
    // Example: the Windows Media row becomes "Windows Media Video (*.wmv *.asf)".
    for (size_t i = 0; i < entry.patterns.size(); ++i) text += (i ? " " : "") + entry.patterns[i];
    return text + ")";
}

int SourceFilterIndexOf(const std::string& qtFilter)
{
    const auto& entries = SourceFilterEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (QtFilterText(entries[i]) == qtFilter) return int(i) + 1;
    return 0;
}
