#pragma once

#include <string>
#include <vector>

// Paths and names of the source step.

// The IFO file of the DVD in `folder` (the folder that holds VIDEO_TS, or VIDEO_TS itself):
// VIDEO_TS/VIDEO_TS.IFO below it when that exists, else VIDEO_TS.IFO in it; empty when neither
// does. Names match whatever their case, as discs and copies spell them differently.
std::string FindDvdIfo(const std::string& folder);

// The output name proposed for a DVD copied to a disk: the name of its folder, or of the folder
// above when `folder` is the VIDEO_TS folder itself. Empty when that folder is the root of the
// volume (`volumeRoot`, may be empty) or of the file system.
std::string GetDvdFolderName(const std::string& folder, const std::string& volumeRoot);
// The name proposed for a DVD whose folder gives none.
inline constexpr const char* kUnnamedDvdOutput = "Movie";

// The open dialog's entries, in order (the dialog's filter index is the position + 1).
struct SourceFilterEntry {
    std::string label;                  // as the list shows it, e.g. "DVD Video"
    std::vector<std::string> patterns;  // e.g. "*.ifo"
};
const std::vector<SourceFilterEntry>& SourceFilterEntries();
// The position + 1 of "DVD Video", the only entry that opens a DVD.
constexpr int kDvdFilterIndex = 2;

// One entry as a Qt file dialog filter: "DVD Video (*.ifo *.vob)".
std::string QtFilterText(const SourceFilterEntry& entry);
// The filter index of a Qt filter text; 0 when it is none of the entries.
int SourceFilterIndexOf(const std::string& qtFilter);
