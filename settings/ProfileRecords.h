#pragma once

#include <cstdint>

// The plain records inside a conversion profile. Field names and widths are those the
// profile files, the codec dialogs and the wizard share; the defaults are those every new
// profile starts from.

// One quality level: the codec family and the per-level encoder choices.
struct tPreset {
    int32_t Plugin = 1;
    int32_t MotionSearchType = 6;
    int32_t VHQMode = 2;
    int32_t QuantizationType = 0;  // 0 H.263, 1 MPEG
    int32_t CodecType = 1;         // 8 H.264, 1 or 262 MPEG-4, 255 WMV
    int32_t VBitrate = 8000;       // kbit/s cap of this level in a catalogue table
    bool TrellisQuantisation = true;
    bool ChromaMotion = true;
    bool ChromaOptimizer = true;
    bool UseBVOP = false;
    bool GlobalMotionCompensation = false;
    int32_t LevelIDC = 13;  // the H.264 level the encoder receives
};

// One row of a catalogue profile's resolution table.
struct tResolution {
    int32_t NtscWidth = 0;
    int32_t NtscHeight = 0;
    int32_t PalWidth = 0;
    int32_t PalHeight = 0;
    int32_t ImageSize = 0;
};

// H.264 encoder settings. Flags are 16-bit: 0 off, -1 on. The initial values are those of
// the built-in H.264 codec-settings document, which InitH264Defaults reads.
struct tH264Settings {
    int32_t EncodingType = 0;
    int32_t NumPass = 1;
    int16_t Fast1Pass = 0;
    int16_t UpdateStats = -1;
    int32_t VideoBitrate = 2500;
    int32_t DesiredQuant = 26;
    int32_t NumThreads = 1;
    int32_t NoiseReduction = 0;
    int32_t RefMax = 1;
    int32_t MaxKeyInterval = 250;
    int32_t MinKeyInterval = 25;
    int32_t SceneCutThreshold = 40;
    int32_t QPMin = 10;
    int32_t QPMax = 51;
    int32_t QPStep = 4;
    int16_t DeblockingFilter = -1;
    int32_t Strength = 0;
    int32_t Threshold = 0;
    int16_t Cabac = -1;
    int16_t Trellis = -1;
    int16_t ChromaME = -1;
    int32_t KeyframeBoost = 40;
    int32_t BFrameReduction = 30;
    int32_t CurveComp = 60;
    int32_t BVOPMaxFrames = 0;
    int16_t BVOPWeightedBipredictional = -1;
    int16_t BVOPReference = 0;
    int16_t BVOPAdaptive = -1;
    int16_t BVOPBidirectionalME = 0;
    int32_t BVOPBias = 0;
    int32_t DirectMode = 1;
    int32_t PartitionDecision = 4;
    int32_t MEMethod = 1;
    int32_t MERange = 16;
    int16_t BSub16x16 = -1;
    int16_t PSub16x16 = -1;
    int16_t PSub8x8 = 0;
    int16_t I4x4 = -1;
    int16_t I8x8 = -1;
    int16_t DCT8x8 = 0;
    int16_t MixedRef = 0;
    int32_t LevelIDC = 51;
    int32_t VideoMaxBitrate = 700;
};

// MPEG-4 (XviD form) encoder settings.
struct tXvidSettings {
    int32_t EncoderQuant = 0;
    int32_t MaxKeyInterval = 300;
    bool GrayscaleEnabled = false;
    bool InterlacingEnabled = false;
    bool LumimaskingEnabled = false;
    int32_t BVOPMaxFrames = 1;
    int32_t BVOPQuantRatio = 150;
    int32_t BVOPQuantOffset = 100;
    bool BVOPGlobalPacket = true;
    bool BVOPClosedGOP = true;
    int32_t FrameDropRatio = 0;
    bool TwoPassBitrateEnabled = true;
    int32_t ProfileLevel = 13;
    int32_t QuantizationType = 0;  // filled by the catalogue only; the encoder takes tPreset's
    bool CartoonMode = false;
    bool TurboMode = false;
    bool HalfPixel = false;
    bool QuarterPixel = false;
    int32_t CPUFlags = 0;  // 0: the encoder detects; else bits 0..5 force MMX, ISSE, SSE, SSE2, 3DNow!, 3DNow! 2
    int32_t BufferDeep = 1500;
};

// WMV encoder settings. The initial values are those of the built-in WMV document.
struct tWMVSettings {
    int32_t BufferWindow = 3000;
    int32_t ColorSpace = static_cast<int32_t>(0x80000040u);
    int32_t Format = 0;
    int16_t HasSMPTE = 0;
    int16_t IsVBR = 0;
    int32_t KeyInterval = 8;
    int32_t MaxBitrate = 1000000;
    int32_t MaxBuffer = 0;
    int32_t Mode = 0;
    int32_t Quality = 100;
};

// Sets the constant MPEG-4 defaults. InitH264Defaults and InitWMVDefaults, which read the
// built-in documents, are in CodecSettingsDocuments.h.
inline void InitXvidDefaults(tXvidSettings& record) { record = tXvidSettings{}; }
