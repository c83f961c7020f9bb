#pragma once

#include <string>
#include <string_view>

// What the analysis of a source found, and what the opener then tells the user.
enum class AnalysisResult {
    Open = 0,
    NotOpened = 1,    // the reader refused it, or a required part of it was missing
    CloseFailed = 2,  // the reader failed while closing after a failed open
    TooShort = 3,     // video shorter than one second
    Encrypted = 4,    // a scrambled disc
    AudioOnly = 6,
    NoStreams = 7,        // neither video nor audio
    RegionUnchanged = 8,  // a DVD on a disc drive whose region was left as it was
};

// The smallest video the wizard accepts, in milliseconds.
constexpr double kShortestSourceMs = 1000.0;

struct SourceMessage {
    enum class Kind { None, Warning, Error, EncryptedDisc };
    Kind kind = Kind::None;
    int textId = 0;    // the IDS_ number; 0 with Kind::None
    std::string code;  // shown on a line of its own under the text, e.g. "0x00001032"; often none
};

// The line that shows a message's code, in English; the window takes its language's from text
// 434, as the internal-error line is taken from text 405.
inline constexpr int kCodeLineText = 434;
inline constexpr const char* kCodeLinePattern = "(code: %1)";
// The message as shown: `text`, then the code line, `codeLine` with the code in place of "%1".
std::string MessageText(const SourceMessage& message, const std::string& text,
                        std::string_view codeLine = kCodeLinePattern);

// What a file the file opener could not open holds, by its bytes and name.
enum class FileContent {
    DvdIfo,  // a DVD's IFO file: the disc's own message fits
    Media,   // a format a demuxer knows: a damaged or cut video
    Unknown  // no known format: not a video at all
};
FileContent ContentOfFile(const std::string& path);

// The text ids of the file opener's messages beyond the common ones.
constexpr int kDamagedFileText = 431;
// A source that opens but is shorter than any range the source step accepts: the note its step
// shows from the opening on, and the message of Next.
constexpr int kShortSourceNote = 432;
// The source box's hint while no source is open: short enough to be read whole in the box.
constexpr int kSourceBoxHint = 460;
constexpr int kShortSourceText = 433;

// The message for a failed opening. `cancelled`: the user cancelled the analysis (no message);
// `openingDvd`: the folder opener rather than the file opener; the two formats tell which part
// of a file could be read; `content` tells the file opener what kind of file it failed on.
SourceMessage MessageForAnalysis(AnalysisResult result, bool cancelled, bool openingDvd, bool hasVideoFormat,
                                 bool hasAudioFormat, FileContent content);

// The page shown for an encrypted disc: the configured address when it is a web address, else
// the built-in one, so that a changed setting can never make the program start something else.
std::string EncryptedDiscPage(const std::string& configured);
extern const char* const kDefaultEncryptedDiscPage;
