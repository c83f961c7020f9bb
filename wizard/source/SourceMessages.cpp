/*
 * Turns a failed source opening into what the user is told, and keeps the encrypted-disc page to a
 * web address. ContentOfFile sorts the failed file by its lowered extension and the container
 * check, MessageForAnalysis maps the analysis result, the opener and that content to a kind, a
 * text id and an optional code, and MessageText puts the text and the code line together for
 * display.
 */
#include "wizard/source/SourceMessages.h"

#include "app/QorvelStrings.h"
#include "platform/media/read/KnownContainer.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>

const char* const kDefaultEncryptedDiscPage = "https://www.telvix.com/support/encrypted-dvd.html";

FileContent ContentOfFile(const std::string& path)
{
    // Lowered so that ".IFO" and ".Ifo" both count as an IFO; a path without an extension gives an
    // empty string and goes on to the container check.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The IFO test comes before the container check, so an IFO is never reported as media or as
    // unknown.
    if (extension == ".ifo") return FileContent::DvdIfo;
    return qorvel::media::holdsKnownContainer(path) ? FileContent::Media : FileContent::Unknown;
}

SourceMessage MessageForAnalysis(AnalysisResult result, bool cancelled, bool openingDvd, bool hasVideoFormat,
                                 bool hasAudioFormat, FileContent content)
{
    using Kind = SourceMessage::Kind;
    // Open or a cancel gives a default message: Kind::None with text id 0, which
    // ReportAnalysisFailure shows nothing for.
    if (result == AnalysisResult::Open || cancelled) return {};
    switch (result) {
        case AnalysisResult::TooShort: return {Kind::Warning, 118, {}};
        case AnalysisResult::AudioOnly: return {Kind::Warning, 49, {}};
        case AnalysisResult::NoStreams: return {Kind::Warning, 119, {}};
        case AnalysisResult::CloseFailed: return {Kind::Warning, 121, {}};
        case AnalysisResult::Encrypted: return {Kind::EncryptedDisc, 108, {}};
        default: break;
    }
    // NotOpened, RegionUnchanged and any other result reach this point; the folder opener always
    // gets text 48 with no code, whatever the formats say.
    if (openingDvd) return {Kind::Error, 48, {}};
    // A file is told what is wrong with it: no video at all, or a damaged one. Only a DVD's
    // own IFO gets the disc's message.
    int id = 122;
    if (content == FileContent::DvdIfo) id = 48;
    else if (content == FileContent::Media) id = kDamagedFileText;
    // Example: the file opener fails on a known container with no video format and gets {Error,
    // kDamagedFileText, "0x00001032"}; with a video and an audio format it gets the same text with
    // no code.
    if (!hasVideoFormat) return {Kind::Error, id, "0x00001032"};
    if (hasAudioFormat) return {Kind::Error, id, {}};
    return {Kind::Error, id, "0x00001033"};
}

std::string MessageText(const SourceMessage& message, const std::string& text, std::string_view codeLine)
{
    if (message.code.empty()) return text;
    return text + "\n" + QORVELUTILS::FormatString(codeLine, message.code);
}

std::string EncryptedDiscPage(const std::string& configured)
{
    QUrl url(QString::fromStdString(configured), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) return configured;
    return kDefaultEncryptedDiscPage;
}
