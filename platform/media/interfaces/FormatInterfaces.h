#pragma once

// Format objects: what a stream is (the source's formats, as the reader returns them) or
// should become (the output formats the program builds and the converter hands on).
// Every one answers IDiravuRarazFormat, whose CreateDuplicate copies every property,
// the codec-specific ones included.

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

struct IDiravuRarazFormat : IUnknown {
    static constexpr IID iid = "{097AB95D-451B-45F7-A8DD-9F8CAA861AF6}"_guid;
    using Base = IUnknown;

    // An independent copy: changing one never changes the other.
    virtual HRESULT CreateDuplicate(IUnknown** out) = 0;

protected:
    ~IDiravuRarazFormat() = default;
};

struct IQorvelVideoFormat : IDiravuRarazFormat {
    static constexpr IID iid = "{AC948866-8408-4F7F-85FE-FF6CFD1F1264}"_guid;
    using Base = IDiravuRarazFormat;

    // FOURCC, first character in the lowest byte ("XVID", "avc1", "WMV2"...).
    virtual HRESULT get_fccHandler(uint32_t* value) = 0;
    virtual HRESULT set_fccHandler(uint32_t value) = 0;
    virtual HRESULT get_Width(int32_t* value) = 0;
    virtual HRESULT set_Width(int32_t value) = 0;
    virtual HRESULT get_Height(int32_t* value) = 0;
    virtual HRESULT set_Height(int32_t value) = 0;
    // Frames per second.
    virtual HRESULT get_FrameRate(double* value) = 0;
    virtual HRESULT set_FrameRate(double value) = 0;
    // Bits per second.
    virtual HRESULT get_Bitrate(int32_t* value) = 0;
    virtual HRESULT set_Bitrate(int32_t value) = 0;
    // The displayed size's proportions (equal to Width and Height for square pixels).
    virtual HRESULT get_AspectRatioX(int32_t* value) = 0;
    virtual HRESULT set_AspectRatioX(int32_t value) = 0;
    virtual HRESULT get_AspectRatioY(int32_t* value) = 0;
    virtual HRESULT set_AspectRatioY(int32_t value) = 0;
    // Codec family: 1 MPEG-4 (262 its FMP4 variant), 8 H.264, 0 WMV.
    virtual HRESULT get_InternalCodecType(int32_t* value) = 0;
    virtual HRESULT set_InternalCodecType(int32_t value) = 0;
    // The codec of a source stream as people read it ("H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10");
    // empty on output formats.
    virtual HRESULT get_CodecName(com::Bstr* value) = 0;
    virtual HRESULT set_CodecName(const com::Bstr& value) = 0;

protected:
    ~IQorvelVideoFormat() = default;
};

struct IQorvelAudioFormat : IDiravuRarazFormat {
    static constexpr IID iid = "{67879F80-A4C8-4907-84FB-C79BE09C7D87}"_guid;
    using Base = IDiravuRarazFormat;

    // WAVE format tag: 310 AMR narrowband, 353 WMA, 354 WMA Pro, 85 MP3, 255 AAC, 1 PCM.
    virtual HRESULT get_FormatTag(int32_t* value) = 0;
    virtual HRESULT set_FormatTag(int32_t value) = 0;
    virtual HRESULT get_SampleRate(int32_t* value) = 0;
    virtual HRESULT set_SampleRate(int32_t value) = 0;
    virtual HRESULT get_Channels(int32_t* value) = 0;
    virtual HRESULT set_Channels(int32_t value) = 0;
    // Bits per second.
    virtual HRESULT get_Bitrate(int32_t* value) = 0;
    virtual HRESULT set_Bitrate(int32_t value) = 0;
    // Speaker positions as WAVEFORMATEXTENSIBLE counts them (0x8 is the low-frequency one).
    virtual HRESULT get_ChannelsMask(uint32_t* value) = 0;
    virtual HRESULT set_ChannelsMask(uint32_t value) = 0;
    // The codec of a source stream as people read it ("AAC (Advanced Audio Coding)"); empty on
    // output formats.
    virtual HRESULT get_CodecName(com::Bstr* value) = 0;
    virtual HRESULT set_CodecName(const com::Bstr& value) = 0;

protected:
    ~IQorvelAudioFormat() = default;
};

// What the video encoder and the writer share beyond the codec settings. Every video format
// object answers it and CreateDuplicate keeps it.
struct IQorvelVideoEncoding : IUnknown {
    static constexpr IID iid = "{F3002B4B-8E49-44BC-BB43-65695295F486}"_guid;
    using Base = IUnknown;

    // The container the stream is made for: VideoFileType 1, 3 or 5 and, for 5, the QTFileType
    // (IQTFile). 0 leaves it to the FOURCC: "avc1" and "mp4v" mean the QuickTime family. The
    // device rules of the encoder follow it, so whoever duplicates a format for several
    // encoders sets it first.
    virtual HRESULT get_ContainerType(int32_t* value) = 0;
    virtual HRESULT set_ContainerType(int32_t value) = 0;
    virtual HRESULT get_QTFileType(int32_t* value) = 0;
    virtual HRESULT set_QTFileType(int32_t value) = 0;
    // Threads of one encoder; 0 (the default) uses every processor the process may run on.
    // It never changes the stream, only the speed.
    virtual HRESULT get_EncoderThreads(int32_t* value) = 0;
    virtual HRESULT set_EncoderThreads(int32_t value) = 0;
    // Filled by IQorvelVideoEncoder::get_VideoFormat: the frames the decoder holds back for
    // reordering (-1 until then) and the codec's global headers (empty when the stream carries
    // them itself). GetCodecPrivate with a null buffer answers the size only.
    virtual HRESULT get_ReorderDelay(int32_t* value) = 0;
    virtual HRESULT set_ReorderDelay(int32_t value) = 0;
    virtual HRESULT GetCodecPrivate(uint8_t* buffer, uint32_t capacity, uint32_t* size) = 0;
    virtual HRESULT SetCodecPrivate(const uint8_t* data, uint32_t size) = 0;

protected:
    ~IQorvelVideoEncoding() = default;
};

// The codec-specific objects add plain stores that the encoder applies. Their properties are
// listed once here; the interfaces and the implementing classes are generated from the lists.
#define QORVEL_DECLARE_INT_PROPERTY(name)           \
    virtual HRESULT get_##name(int32_t* value) = 0; \
    virtual HRESULT set_##name(int32_t value) = 0;
#define QORVEL_DECLARE_ZONE_PROPERTY(name)                        \
    virtual HRESULT get_##name(int32_t zone, int32_t* value) = 0; \
    virtual HRESULT set_##name(int32_t zone, int32_t value) = 0;

// MPEG-4 Part 2 (XviD and DivX forms). Flags are 1 or 0.
// clang-format off
#define QORVEL_MPEG4_INT_PROPERTIES(X)                                                             \
    X(MaxKeyInterval) X(InterlacingEnabled) X(LumimaskingEnabled) X(BVOPMaxFrames) X(BVOPQuantRatio) \
    X(BVOPQuantOffset) X(BVOPGlobalPacket) X(FrameDropRatio) X(ProfileLevel) X(QuantizationType)     \
    X(TurboMode) X(MotionSearchType) X(TrellisQuantization) X(VHQMode) X(VHQBMode) X(ChromaMotion)   \
    X(UseBVOP) X(QuarterPixel) X(GlobalMotionCompensation) X(Plugin) X(CPUFlags)
// clang-format on
// Per-zone settings (zone 0 is the whole clip).
// clang-format off
#define QORVEL_MPEG4_ZONE_PROPERTIES(X) \
    X(ZoneGrayscaleEnabled) X(ZoneCartoonModeEnabled) X(ZoneChromaOptimizerEnabled)
// clang-format on

struct IQorvelMPEG4VideoFormat : IQorvelVideoFormat {
    static constexpr IID iid = "{BD0D4FF6-F690-4184-B37A-48D383D13D9D}"_guid;
    using Base = IQorvelVideoFormat;
    static constexpr int32_t kZoneCount = 8;

    QORVEL_MPEG4_INT_PROPERTIES(QORVEL_DECLARE_INT_PROPERTY)
    QORVEL_MPEG4_ZONE_PROPERTIES(QORVEL_DECLARE_ZONE_PROPERTY)
    // First-pass statistics file.
    virtual HRESULT get_Pass1FileName(com::Bstr* value) = 0;
    virtual HRESULT set_Pass1FileName(const com::Bstr& value) = 0;

protected:
    ~IQorvelMPEG4VideoFormat() = default;
};

// H.264. Flags are 0 or -1.
// clang-format off
#define QORVEL_H264_INT_PROPERTIES(X)                                                                  \
    X(EncodingType) X(NumPass) X(Fast1Pass) X(DesiredQuant) X(NumThreads) X(NoiseReduction) X(RefMax)    \
    X(MaxKeyInterval) X(MinKeyInterval) X(SceneCutThreshold) X(QPMax) X(QPMin) X(QPStep)                  \
    X(DeblockingFilter) X(Strength) X(Threshold) X(Cabac) X(Trellis) X(ChromaME) X(KeyframeBoost)         \
    X(BFrameReduction) X(CurveComp) X(BVOPMaxFrames) X(BVOPReference) X(BVOPAdaptive) X(BVOPBias)         \
    X(DirectMode) X(PartitionDecision) X(MEMethod) X(MERange) X(BSub16x16) X(PSub16x16) X(PSub8x8)        \
    X(I4x4) X(I8x8) X(DCT8x8) X(MixedRef) X(LevelIDC) X(BVOPWeightedBipredictional) X(BVOPBidirectionalME) \
    X(SARX) X(SARY) X(VBVMaxBitrate)
// clang-format on

struct IQorvelH264VideoFormat : IQorvelVideoFormat {
    static constexpr IID iid = "{AB130AA7-AACE-4FDD-BC44-97455FB77522}"_guid;
    using Base = IQorvelVideoFormat;

    QORVEL_H264_INT_PROPERTIES(QORVEL_DECLARE_INT_PROPERTY)
    // Restricts the stream to what Apple players accept.
    virtual HRESULT get_AppleCompatible(VARIANT_BOOL* value) = 0;
    virtual HRESULT set_AppleCompatible(VARIANT_BOOL value) = 0;
    virtual HRESULT get_StatFileName(com::Bstr* value) = 0;
    virtual HRESULT set_StatFileName(const com::Bstr& value) = 0;

protected:
    ~IQorvelH264VideoFormat() = default;
};

// Windows Media video.
// clang-format off
#define QORVEL_WMV_INT_PROPERTIES(X)                                                             \
    X(BufferWindow) X(ColorSpace) X(Format) X(HasSMPTE) X(IsVBR) X(KeyInterval) X(MaxBitrate) \
    X(MaxBuffer) X(Mode) X(Quality) X(VBRQuality)
// clang-format on

struct IQorvelWMVVideoFormat : IQorvelVideoFormat {
    static constexpr IID iid = "{24DA753F-13AE-47E1-A86A-582DF4ECA9A6}"_guid;
    using Base = IQorvelVideoFormat;

    QORVEL_WMV_INT_PROPERTIES(QORVEL_DECLARE_INT_PROPERTY)

protected:
    ~IQorvelWMVVideoFormat() = default;
};

// The audio codec objects carry nothing beyond IQorvelAudioFormat but the WMA profile count:
// the object's class names the codec.
struct IQorvelMPEG3AudioFormat : IQorvelAudioFormat {
    static constexpr IID iid = "{0BF215D8-5DD3-4EBF-B185-DC90F4FFF824}"_guid;
    using Base = IQorvelAudioFormat;

protected:
    ~IQorvelMPEG3AudioFormat() = default;
};

struct IQorvelMPEG4AudioFormat : IQorvelAudioFormat {
    static constexpr IID iid = "{047C86CD-492C-45B3-B65A-3B198C83206D}"_guid;
    using Base = IQorvelAudioFormat;

protected:
    ~IQorvelMPEG4AudioFormat() = default;
};

struct IQorvelWMAAudioFormat : IQorvelAudioFormat {
    static constexpr IID iid = "{9B5257BB-9D78-40E6-A5DF-BD20F9B205BF}"_guid;
    using Base = IQorvelAudioFormat;

    // How many Windows Media audio profiles fit the format tag, bitrate, sample rate and
    // channel count set so far (a value still 0 matches any); 0 when the writer cannot encode
    // such audio, as for WMA Professional (354).
    virtual HRESULT get_ProfileCount(int32_t* count) = 0;

protected:
    ~IQorvelWMAAudioFormat() = default;
};
