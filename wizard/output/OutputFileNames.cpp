/*
 * Builds and checks a job's output paths before conversion. PrepareOutputFiles checks in a fixed
 * order: folder given, name, folder made and writable, paths built, existing files deleted or
 * kept, free space, then Windows Media audio profiles. It stops at the first failure and reports
 * it through hooks.ask. After a run, WrittenOutputFiles corrects the planned list for a two-file
 * job that wrote only one file.
 */
#include "wizard/output/OutputFileNames.h"

#include "app/QorvelFiles.h"
#include "platform/media/write/AudioEncoderSetup.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Removes an existing output; folders are refused, and a link is removed, never its target.
bool DeleteAsFile(const std::string& path)
{
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    // Removed by someone else meanwhile (while the user was asked): as gone as if deleted here.
    if (status.type() == fs::file_type::not_found) return true;
    if (ec || fs::is_directory(status)) return false;
    fs::remove(path, ec);
    return !ec;
}

void InsertBeforeLast4(std::string& path, const char* text)
{
    // Assumes a four-character extension: "clip.mp4" with "_p1" becomes "clip_p1.mp4". A path
    // shorter than four characters gets the text in front.
    path.insert(path.size() >= 4 ? path.size() - 4 : 0, text);
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    // Uses symlink_status, so a dangling link still counts as existing.
    return fs::exists(fs::symlink_status(path, ec));
}

// Never replaces what is at `to`, even a file that appeared since it was looked at.
bool RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    // With RENAME_NOREPLACE the kernel fails the call when `to` exists, checking and renaming in
    // one step. AT_FDCWD resolves relative paths against the working directory.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

std::string OutputExtension(int container)
{
    switch (container) {
        case 2: return ".3gp";
        case 3: return ".3g2";
        case 6: return ".m4v";
        case 7: return ".mov";
        case 8: return ".wmv";
        // 0, 1 and negative values give ".avi"; 4, 5 and anything above 8 give ".mp4".
        default: return container < 2 ? ".avi" : ".mp4";
    }
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // equivalent reports an error when either path is missing, so two different spellings of a
    // missing file compare unequal.
    return fs::equivalent(a, b, ec) && !ec;
}

int64_t RequiredOutputBytes(int32_t videoBitrate, double selectionSeconds)
{
    // kbit/s × seconds × 1000 / 8 gives bytes, plus a fixed 100,000,000: 1,000 kbit/s over 60 s
    // needs 107,500,000.
    return static_cast<int64_t>(static_cast<double>(videoBitrate) * selectionSeconds * 1000.0 * 0.125) + 100000000;
}

std::vector<std::string> WrittenOutputFiles(const std::vector<std::string>& planned)
{
    if (planned.size() != 2 || !Exists(planned[0]) || Exists(planned[1])) return planned;
    const std::string& first = planned[0];
    std::string whole = first;
    // "_p1" is looked for just before the four-character extension, so "clip_p1.mp4" becomes
    // "clip.mp4".
    if (whole.size() >= 7 && whole.compare(whole.size() - 7, 3, "_p1") == 0) whole.erase(whole.size() - 7, 3);
    if (whole != first && RenameWithoutReplacing(first, whole)) return {whole};
    return {first};
}

OutputFileResult PrepareOutputFiles(const OutputFileRequest& request, const OutputFileTexts& texts,
                                    const OutputFileHooks& hooks)
{
    OutputFileResult result;
    // Returns the result as it stands, so a focusName set before the call reaches the caller with
    // ok still false.
    auto fail = [&](const std::string& text, TMsgDlgType type) {
        if (!text.empty()) hooks.ask(text, type, {mbOK});
        return result;
    };

    if (!request.folder) return fail("Please, enter output path.", mtError);
    if (request.name.empty()) {
        result.focusName = true;
        return fail(texts.ids183, mtError);
    }
    if (!QORVELUTILS::CheckFileName(request.name)) {
        result.focusName = true;
        return fail(texts.ids29 + " ' < > : \" / \\ | * ? ' " + texts.ids30, mtError);
    }

    const std::string& folder = *request.folder;
    if (!QORVELUTILS::DirectoryExists(folder)) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!QORVELUTILS::DirectoryExists(folder)) return fail(folder + "\n\n" + texts.ids28, mtError);
    }
    // Found out here, on the step that chose the folder, rather than when the run fails.
    if (!FolderIsWritable(folder)) return fail(FolderNotWritableText(texts.folderNotWritable, folder), mtError);

    std::string first = folder;
    if (first.empty() || first.back() != '/') first += '/';
    first += request.name;
    const std::string extension = OutputExtension(request.container);
    result.extension = extension;
    // The comparison is case-sensitive, so a name ending in ".MP4" still gets ".mp4" appended.
    if (first.size() < 4 || first.compare(first.size() - 4, 4, extension) != 0) first += extension;
    std::vector<std::string> files{first};
    if (request.filesCount == 2) {
        files.push_back(first);
        InsertBeforeLast4(files[0], "_p1");
        InsertBeforeLast4(files[1], "_p2");
    }

    // An edition deletes existing outputs without asking. A path that is the source is skipped
    // here; the next loop renames it instead.
    if (request.edition)
        for (const auto& path : files) {
            if (IsSameFile(path, request.sourcePath)) continue;
            if (QORVELUTILS::FileExists(path) != 0 && !DeleteAsFile(path)) return fail(texts.ids104, mtError);
        }

    for (auto& path : files) {
        // The source is never written over: a name that reaches it, even through a link, gets
        // "_new", again until it names another file.
        for (int guard = 0; IsSameFile(path, request.sourcePath); ++guard) {
            if (guard == 8) return fail(texts.ids104, mtError);
            InsertBeforeLast4(path, "_new");
        }
        if (QORVELUTILS::FileExists(path) == 0) continue;
        const std::string question = texts.ids31 + " " + hooks.shortenPath(path) + " " + texts.ids32;
        // Any answer but Yes ends the step with no message and ok still false.
        if (hooks.ask(question, mtConfirmation, {mbYes, mbNo}) != mrYes) return result;
        if (!DeleteAsFile(path)) return fail(texts.ids104, mtError);
    }

    const int64_t needed = RequiredOutputBytes(request.videoBitrate, request.selectionSeconds);
    // Only the first output's volume is checked, against the need of the whole job.
    if (CheckDiskSpace(files[0], "", false, 0, needed, hooks.volume) > 0)
        return fail(texts.ids33 + " " + VolumeNameOf(files[0], hooks.volume), mtWarning);

    if (request.container == 8) {
        WmaProfileQuery query;
        if (request.audioFormat == 4) query.formatTag = qorvel::media::AudioFormatTag::Wma;
        if (request.audioFormat == 5) query.formatTag = qorvel::media::AudioFormatTag::WmaProfessional;
        query.bitrate = static_cast<int32_t>(request.audioBitrate * 1000.0);
        query.sampleRate = request.audioFrequency;
        query.channels = request.audioChannels;
        const WmaProfileAnswer answer = hooks.wmaProfiles(query);
        if (!answer.created || answer.profileCount == 0) return fail(texts.ids180, mtWarning);
        // When the object has no audio-format interface, the check passes and wmaProfileCount
        // stays unset.
        if (answer.fittingCount) {
            result.wmaProfileCount = *answer.fittingCount;
            if (*answer.fittingCount == 0) return fail(texts.ids210, mtWarning);
        }
    }

    result.files = std::move(files);
    result.ok = true;
    return result;
}
