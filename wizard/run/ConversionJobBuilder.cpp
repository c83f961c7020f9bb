/*
 * Turns the window's profile, the opened source's facts and the size budget into a ConversionJob
 * or a Refusal. ReadSourceFacts gathers the source's numbers from its format objects.
 * BuildConversionJob picks sizes, bitrates and codec settings by the profile's kind, refusing on
 * the way, and passes them as a Formats to SetFormats. SetFormats maps the container to its
 * encoder, FourCC and audio. Codec settings come from a temporary format object filled by the
 * dialogs' rules rather than being set field by field here.
 */
#include "wizard/run/ConversionJobBuilder.h"

#include "app/PersistedNames.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "settings/CVideoSettings.h"
#include "settings/H264DialogRules.h"
#include "settings/WMVDialogRules.h"
#include "settings/XvidDialogRules.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/run/JobMapping.h"

#include <algorithm>
#include <cmath>

namespace conversionjob {

namespace media = qorvel::media;
using namespace jobmapping;

namespace {

// A NaN or infinite value becomes 0 instead of an undefined conversion.
int64_t truncated(double value) { return std::isfinite(value) ? static_cast<int64_t>(value) : 0; }

// The codec settings the codec dialogs' rules give a profile, read off a format object of
// their own so the rules stay the one place that says which value goes where.
media::H264VideoValues h264Values(const CVideoSettings& profile, bool appleCompatible)
{
    // The object only lives for this call; the ComPtr releases it after its values are copied out.
    com::ComPtr<media::CQorvelH264VideoFormat> format(new media::CQorvelH264VideoFormat());
    h264rules::ApplyToFormat(profile, *format);
    format->set_AppleCompatible(appleCompatible ? VARIANT_TRUE : VARIANT_FALSE);
    return format->values();
}

media::WMVVideoValues wmvValues(const CVideoSettings& profile)
{
    com::ComPtr<media::CQorvelWMVVideoFormat> format(new media::CQorvelWMVVideoFormat());
    wmvrules::ApplyToFormat(profile, *format);
    return format->values();
}

media::MPEG4VideoValues mpeg4Values(const CVideoSettings& profile, const std::string& statFile)
{
    com::ComPtr<media::CQorvelMPEG4VideoFormat> format(new media::CQorvelMPEG4VideoFormat());
    xvidrules::ApplyToFormat(profile, statFile, *format);
    return format->values();
}

// The settings of the codec a profile's quality level names, and the MPEG-4 object's type.
void setCodec(Formats& f, const CVideoSettings& profile, int codec, bool appleCompatible, const std::string& work)
{
    if (codec == kCodecH264) {
        f.codec = h264Values(profile, appleCompatible);
    } else if (codec == kCodecWmv) {
        f.codec = wmvValues(profile);
    } else {
        f.codec = mpeg4Values(profile, work + std::string(persisted::file::XvidPass2));
        f.codecInternalType = profile.Preset.CodecType;
    }
}

// A low bitrate is refused only where the source had more to lose, as one that does not tell
// its rate may have.
bool refusedForBitrate(const SourceFacts& source, int limitKbps)
{
    // A source without a video format is never refused for this.
    if (!source.info.video) return false;
    const std::optional<int64_t>& bitrate = source.info.video->bitrate;
    // The source's bitrate is in bits per second: 90,000 is 90 kbps and passes a limit of 100;
    // 150,000 is refused, as is a source with no known bitrate.
    return !bitrate || *bitrate / 1000 > limitKbps;
}

}  // namespace

SourceFacts ReadSourceFacts(IQorvelVideoFormat* video, IQorvelAudioFormat* audio, double audioKbps, IVideoFile3* source)
{
    SourceFacts facts;
    facts.info.audioKbps = audioKbps;
    if (source) {
        double ms = 0;
        // A zero, negative or non-finite duration leaves durationMs unset.
        if (SUCCEEDED(source->get_videoDuration(&ms)) && std::isfinite(ms) && ms > 0)
            facts.info.durationMs = static_cast<int64_t>(ms);
    }
    if (video) {
        deviceformat::SourceVideo v;
        int32_t bitrate = 0;
        // The getters' results are not checked, so a failing one leaves its field at 0.
        video->get_Bitrate(&bitrate);
        video->get_AspectRatioX(&facts.displayWidth);
        video->get_AspectRatioY(&facts.displayHeight);
        v.aspectX = deviceformat::AspectClass(facts.displayWidth, facts.displayHeight);
        video->get_Width(&v.width);
        video->get_Height(&v.height);
        // A reader gives 0 for a rate nothing tells.
        if (bitrate > 0) v.bitrate = bitrate;
        facts.info.video = v;
        facts.width = v.width;
        facts.height = v.height;
    }
    if (audio) {
        int32_t v = 0;
        // Each value is kept only when its getter succeeds; otherwise it stays unset.
        if (SUCCEEDED(audio->get_SampleRate(&v))) facts.audioRate = v;
        if (SUCCEEDED(audio->get_Channels(&v))) facts.audioChannels = v;
    }
    return facts;
}

// The low byte of CodecNum is the container code: 0x104 gives 4.
int OutputFormatOf(const CVideoSettings& profile) { return profile.CodecNum & 0xff; }

std::variant<ConversionJob, Refusal> BuildConversionJob(const SourceFacts& source, const Selection& selection,
                                                        const outputbudget::Budget& budget)
{
    const Refusal refused;
    // Computed in 64 bits so many large files do not overflow; a zero or negative count or size
    // gives a refusal below.
    const int64_t totalBytes = int64_t(budget.filesCount) * budget.bytesPerFile;
    const int64_t durationMs = truncated(selection.selectionSeconds * 1000);
    // Small files for a long source leave nothing to encode into, whatever the source's bitrate.
    if (totalBytes <= 0 || !selection.profile) return refused;

    CVideoSettings P;
    // Works on a copy, so the overrides below (preset record, frequency, channels, plugin) never
    // reach the caller's profile.
    P.Assign(*selection.profile, false);
    Formats f;
    switch (selection.kind) {
        case ProfileKind::Device: {
            f.frameRate = P.FrameRate;
            const auto snap = [&selection](double& kbps, bool ten, bool five) {
                ::SnapAudioBitrate(kbps, ten, five, selection.listedAudioBitrates);
            };
            // A negative selection length is passed as 0.
            const auto chosen = deviceformat::CalcDeviceFormatBySize(
                *selection.profile, P.Quality, totalBytes, static_cast<uint32_t>(std::max<int64_t>(durationMs, 0)),
                source.info, snap);
            if (!chosen) return refused;
            P.Preset = chosen->record;
            const tPreset& Q = P.Preset;
            f.width = chosen->width;
            f.height = chosen->height;
            f.audioKbps = chosen->audioKbps;
            f.videoKbps = chosen->videoKbps;
            if (f.videoKbps <= 0) return refused;
            // Output formats 2 and 3 accept video down to 40 kbps; every other device container
            // refuses below 100 kbps, but only for a source that had a higher or unknown rate.
            if ((P.CodecNum == 2 || P.CodecNum == 3) && f.videoKbps < 40) {
                if (refusedForBitrate(source, 40)) return refused;
            } else if (f.videoKbps < 100) {
                if (refusedForBitrate(source, 100)) return refused;
            }
            setCodec(f, P, Q.CodecType, true, selection.workFolder);
            // A WMV device always gets 44,100 Hz and 128 kbps audio, whatever the size calculation
            // chose.
            if (Q.CodecType == kCodecWmv) {
                P.Frequency = 44100;
                f.audioKbps = 128.0;
            } else if (auto* mpeg4 = f.codec ? std::get_if<media::MPEG4VideoValues>(&*f.codec) : nullptr) {
                // A device's MPEG-4 gets the level's B-frame search too; two passes over less than
                // a minute are not worth their start-up.
                mpeg4->VHQBMode = Q.VHQMode;
                // A selection of 60 seconds or less always runs one pass, even when the level asks
                // for two.
                mpeg4->Plugin = selection.selectionSeconds > 60 ? Q.Plugin : 1;
                f.plugin = mpeg4->Plugin;
            }
            SampleRateInput rate;
            rate.outputFormat = P.CodecNum;
            rate.profileId = P.Device;
            rate.videoCodecType = Q.CodecType;
            rate.audioType = P.AudioType;
            rate.profileRate = P.Frequency;
            rate.audioKbps = f.audioKbps;
            rate.sourceRate = source.audioRate;
            // The frequency is decided after the WMV override, so that override's 44,100 Hz is
            // what CatalogueSampleRate receives as the profile's rate.
            P.Frequency = CatalogueSampleRate(rate);
            f.sampleRate = P.Frequency;
            f.codecType = Q.CodecType;
            P.Channels = SimpleModeChannels(P.Channels, source.audioChannels, P.Preset.CodecType);
            break;
        }
        case ProfileKind::UserPreset: {
            const int codec = P.Preset.CodecType;
            setCodec(f, P, codec, true, selection.workFolder);
            // Only an MPEG-4 preset takes its pass count from the preset; H.264 and WMV keep one
            // pass.
            if (codec != kCodecH264 && codec != kCodecWmv) f.plugin = P.Preset.Plugin;
            // The video bitrate is what the byte budget leaves after the audio bitrate over the
            // selection's length.
            f.videoKbps = VideoBitrateFromSize(P.AudioBitrate, durationMs, totalBytes);
            f.audioKbps = P.AudioBitrate;
            f.sampleRate = P.Frequency;
            f.frameRate = P.FrameRate;
            f.codecType = codec;
            if (f.videoKbps <= 0) return refused;
            if (f.videoKbps < 40 && refusedForBitrate(source, 40)) return refused;
            if (!::ParseFrameSize(P.FrameSize, source.width, source.height, f.width, f.height)) return refused;
            P.Channels = SimpleModeChannels(P.Channels, source.audioChannels, P.Preset.CodecType);
            break;
        }
        case ProfileKind::CustomEntry:
        case ProfileKind::PresetEntry: {
            // A built-in preset for output format 5 or 6 below 100 kbps is refused outright,
            // whatever the source.
            if (selection.kind == ProfileKind::PresetEntry && selection.builtInPresetEntry &&
                (selection.panelOutputFormat == 5 || selection.panelOutputFormat == 6) &&
                selection.panelVideoKbps < 100)
                return refused;
            if (selection.selectionSeconds < 60 && P.Preset.Plugin != 1) {
                // Two passes over less than a minute need the user's consent: refusal 78 asks, and
                // after agreement the rebuild runs with one pass.
                if (!selection.onePassAgreed) return Refusal{78, true};
                P.Preset.Plugin = 1;
            }
            f.plugin = P.Preset.Plugin;
            // A profile rate of 255 means the source's rate, which the panel's frame rate stands
            // for.
            f.frameRate = P.FrameRate != 255.0 ? P.FrameRate : selection.panelFrameRate;
            f.videoKbps = P.VideoBitrate;
            f.audioKbps = P.AudioBitrate;
            f.sampleRate = P.Frequency;
            f.codecType = P.Preset.CodecType;
            if (!::ParseFrameSize(P.FrameSize, source.width, source.height, f.width, f.height) || f.videoKbps <= 0)
                return refused;
            // An AVI's H.264 is not restricted to what Apple players take.
            setCodec(f, P, f.codecType, P.CodecNum != 1, selection.workFolder);
            break;
        }
    }
    f.outputFormat = OutputFormatOf(P);
    f.audioFormat = P.AudioType;
    f.channels = P.Channels;

    ConversionJob job;
    SetFormats(job, f);
    // A picture of another shape than the frame (a portrait phone clip in a landscape device
    // frame) gets borders rather than being squeezed; the value is always sent, so a job never
    // inherits the last one's.
    job.cropScale = CropScaleFor(source.displayWidth, source.displayHeight, job.video.width, job.video.height);
    job.filesCount = budget.filesCount;
    job.bytesPerFile = budget.bytesPerFile;
    job.beginMs = selection.beginMs;
    job.endMs = selection.endMs;
    return job;
}

void SetFormats(ConversionJob& job, const Formats& f)
{
    // The container alone picks the encoder; the codec type only chooses between H.264 and MPEG-4
    // settings for it.
    const ContainerSettings container = ContainerFor(f.outputFormat, f.codecType);
    job.outputFormat = f.outputFormat;
    job.destinationType = container.destinationFileType;
    job.qtFileType = container.qtFileType;

    ConversionJobVideo& v = job.video;
    v.codecType = f.codecType;
    // The container decides the encoder; settings made for another codec do not reach it.
    const auto made = [&f](auto kind) { return f.codec && std::holds_alternative<decltype(kind)>(*f.codec); };
    switch (container.encoder) {
        case VideoEncoder::H264:
            v.internalCodecType = kCodecH264;
            // Settings of another codec are replaced by the encoder's default values instead of
            // being passed on.
            if (made(media::H264VideoValues{})) v.values = *f.codec;
            else v.values.emplace<media::H264VideoValues>();
            break;
        case VideoEncoder::Wmv:
            v.internalCodecType = 0;
            if (made(media::WMVVideoValues{})) v.values = *f.codec;
            else v.values.emplace<media::WMVVideoValues>();
            break;
        case VideoEncoder::Xvid:
            // The MPEG-4 internal type comes from the profile only when MPEG-4 settings were made;
            // defaults use 1.
            v.internalCodecType = made(media::MPEG4VideoValues{}) ? f.codecInternalType : 1;
            if (made(media::MPEG4VideoValues{})) v.values = *f.codec;
            else v.values.emplace<media::MPEG4VideoValues>();
            break;
    }
    v.fourcc = FourccValue(container.fourcc);
    v.width = f.width;
    v.height = f.height;
    // The aspect is the frame's own size, so the output is displayed with square pixels.
    v.aspectX = f.width;
    v.aspectY = f.height;
    v.frameRate = f.frameRate;
    v.kbps = f.videoKbps;
    v.plugin = f.plugin;

    // Reset first so an audio format without settings (0 or unknown) leaves the job silent instead
    // of keeping earlier audio.
    job.audio.reset();
    if (const auto audio = AudioFor(f.audioFormat)) {
        ConversionJobAudio a;
        a.format = f.audioFormat;
        a.kbps = SnappedAudioBitrate(f.audioKbps, audio->snap);
        a.sampleRate = f.sampleRate;
        a.channels = f.channels;
        job.audio = a;
    }
}

int32_t CropScaleFor(int32_t displayWidth, int32_t displayHeight, int32_t width, int32_t height)
{
    // Any unknown or zero dimension gives Stretch.
    if (displayWidth <= 0 || displayHeight <= 0 || width <= 0 || height <= 0) return media::CropScale::Stretch;
    const double picture = double(displayWidth) / displayHeight;
    const double frame = double(width) / height;
    // Example: a 9:16 picture (0.5625) in a 320×240 frame (1.333) differs by 2.37, above 1.25, so
    // Letterbox; 16:10 in 4:3 differs by 1.2 and is stretched.
    return std::max(picture, frame) / std::min(picture, frame) > kLetterboxBeyond ? media::CropScale::Letterbox
                                                                                  : media::CropScale::Stretch;
}

}  // namespace conversionjob
