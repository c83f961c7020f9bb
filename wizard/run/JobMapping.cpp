/*
 * Maps the job's numeric choices to converter values. ContainerFor gives the destination type,
 * QuickTime sub-type, FourCC and encoder of a container. AudioFor gives the audio class, tag and
 * bitrate table, which SnappedAudioBitrate applies. CatalogueSampleRate, SimpleModeChannels and
 * OneThread settle the simple mode's sample rate, channels and thread mode from the profile and
 * the source.
 */
#include "wizard/run/JobMapping.h"

#include "platform/media/components/MediaClasses.h"
#include "wizard/custom/BitrateMath.h"

namespace jobmapping {

namespace media = qorvel::media;

ContainerSettings ContainerFor(int outputFormat, int videoCodecType)
{
    ContainerSettings s;
    const bool h264 = videoCodecType == kCodecH264;
    // MPEG-4 is the default encoder for every codec type except H.264, unless the container is
    // WMV.
    s.encoder = h264 ? VideoEncoder::H264 : VideoEncoder::Xvid;
    switch (outputFormat) {
        case 1:
            s.destinationFileType = 1;
            s.fourcc = h264 ? "H264" : videoCodecType == kCodecFmp4 ? "FMP4" : "XVID";
            return s;
        // Container 8 always uses the WMV encoder, whatever codec type the profile names.
        case 8:
            // No WMV3 encoder exists here; the WMV dialog's object is the wmv2 encoder.
            s.destinationFileType = 3;
            s.encoder = VideoEncoder::Wmv;
            s.fourcc = "WMV2";
            return s;
        case 2: s.qtFileType = 21; break;
        case 3: s.qtFileType = 24; break;
        case 4: s.qtFileType = 32; break;
        case 5: s.qtFileType = 41; break;
        case 6: s.qtFileType = 51; break;
        case 7: s.qtFileType = 11; break;
        // Any other code, 0 included, writes destination type 5 with no QuickTime sub-type.
        default: break;
    }
    s.destinationFileType = 5;
    s.fourcc = h264 ? "avc1" : "mp4v";
    return s;
}

uint32_t FourccValue(const std::string& fourcc)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && i < fourcc.size(); ++i)
        value |= uint32_t(static_cast<unsigned char>(fourcc[i])) << (8 * i);
    return value;
}

std::optional<AudioSettings> AudioFor(int audioFormat)
{
    switch (audioFormat) {
        case 1: return AudioSettings{media::CLSID_CQorvelMPEG3AudioFormat, 0, BitrateSnap::TenValues};
        case 2: return AudioSettings{media::CLSID_CQorvelMPEG4AudioFormat, 0, BitrateSnap::FiveValues};
        case 3: return AudioSettings{media::CLSID_CQorvelAudioFormat, 310, BitrateSnap::None};
        case 4: return AudioSettings{media::CLSID_CQorvelWMAAudioFormat, 353, BitrateSnap::None};
        case 5: return AudioSettings{media::CLSID_CQorvelWMAAudioFormat, 354, BitrateSnap::None};
        default: return std::nullopt;
    }
}

double SnappedAudioBitrate(double kbps, BitrateSnap table)
{
    if (table == BitrateSnap::None) return kbps;
    ::SnapAudioBitrate(kbps, table == BitrateSnap::TenValues, table == BitrateSnap::FiveValues, {});
    return kbps;
}

int CatalogueSampleRate(const SampleRateInput& in)
{
    constexpr int kPspProfile = 1;
    // Output format 5 with profile 1 is fixed at 48,000 Hz for H.264 and 24,000 Hz otherwise,
    // before the source is looked at.
    if (in.outputFormat == 5 && in.profileId == kPspProfile) return in.videoCodecType == kCodecH264 ? 48000 : 24000;
    // A source rate that is unknown, or not below the profile's, keeps the profile's rate.
    if (!in.sourceRate || *in.sourceRate >= in.profileRate) return in.profileRate;
    const int s = *in.sourceRate;
    if (in.profileId == 12) return in.profileRate;
    // MP3 at high bitrates is not defined below 32 kHz.
    if (in.audioType == 1 && s < 32000 && in.audioKbps >= 192.0) return 32000;
    if (in.videoCodecType == kCodecWmv) return in.profileRate;
    return s;
}

int SimpleModeChannels(int profileChannels, std::optional<int> sourceChannels, int codecType)
{
    int channels = profileChannels;
    if (sourceChannels && *sourceChannels < channels) channels = *sourceChannels;
    // WMV always gets two channels, even from a mono source.
    if (codecType == kCodecWmv) channels = 2;
    return channels;
}

bool OneThread(bool forceOne, bool forceMulti, bool pipelineAllowed, int outputFormat, bool singleThreadSource)
{
    // forceOne wins over forceMulti; without either, more than one thread is used only when the
    // pipeline is allowed, the container is not 8 and the source does not require a single thread.
    if (forceOne) return true;
    if (forceMulti) return false;
    return !(pipelineAllowed && outputFormat != 8 && !singleThreadSource);
}

}  // namespace jobmapping
