/*
 * Chooses the message shown after a source is analysed and checks the configured page for
 * encrypted discs.
 */
#include "wizard/SourceMessages.h"

#include <QUrl>

const char* const kDefaultEncryptedDiscPage = "https://www.telvix.com/support/encrypted-dvd.html";

SourceMessage MessageForAnalysis(AnalysisResult result, bool cancelled, bool openingDvd, bool hasVideoFormat,
                                 bool hasAudioFormat)
{
    using Kind = SourceMessage::Kind;
    // A successful open and a cancelled analysis show nothing.
    if (result == AnalysisResult::Open || cancelled) return {};
    switch (result) {
        case AnalysisResult::TooShort: return {Kind::Warning, 118, {}};
        case AnalysisResult::AudioOnly: return {Kind::Warning, 49, {}};
        case AnalysisResult::NoStreams: return {Kind::Warning, 119, {}};
        case AnalysisResult::CloseFailed: return {Kind::Warning, 121, {}};
        case AnalysisResult::Encrypted: return {Kind::EncryptedDisc, 108, {}};
        default: break;
    }
    // Results not handled above end here. A DVD being opened gets its own error; otherwise message
    // 122 is shown. It carries an extra code line unless both a video and an audio format were
    // found.
    if (openingDvd) return {Kind::Error, 48, {}};
    if (!hasVideoFormat) return {Kind::Error, 122, "\n(code: 0x00001032)"};
    if (hasAudioFormat) return {Kind::Error, 122, {}};
    return {Kind::Error, 122, "\n(code: 0x00001033)"};
}

std::string EncryptedDiscPage(const std::string& configured)
{
    // The configured page is kept only when it parses strictly with a host and an http or https
    // scheme, compared case-insensitively. Anything else falls back to the built-in page.
    QUrl url(QString::fromStdString(configured), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) return configured;
    return kDefaultEncryptedDiscPage;
}
