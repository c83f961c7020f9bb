/*
 * Static field tables map each profile-file key to a record member, its value kind, the default a
 * codec-settings document reader uses, and the places the key appears. Helpers turn a table entry
 * into a usable field. A caller takes a Field from one of the span accessors and passes its Member
 * and a record to refer, which returns a FieldRef pointing into that record. The caller then reads
 * it with valueOf or writes it with store. Both deal only in int64_t, so every reader and writer
 * handles one numeric type whatever the field's width.
 */
#include "settings/ProfileFields.h"

#include "settings/CVideoSettings.h"
#include "settings/SettingsNames.h"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace profilefields {

namespace {

using H = tH264Settings;
using X = tXvidSettings;
using W = tWMVSettings;
using P = tPreset;

// Use masks shared by most rows. readFields takes a row when its uses shares a bit with the mask
// it is given.
constexpr uint8_t kDocCat = InDocument | InCatalogue;
// In kH264, DesiredQuant carries WrittenToPreset instead of InUserPreset, so an InUserPreset read
// skips it. NumPass and VideoMaxBitrate are InDocument only, and LevelIDC is document and
// catalogue only.
constexpr uint8_t kAll = InDocument | InCatalogue | InUserPreset;

// The reader defaults differ from the document's own texts for VideoBitrate, BVOPMaxFrames and
// DCT8x8; the records' initial values are the texts.
const std::array<Field, 43> kH264{{
    {xmlname::EncodingType, &H::EncodingType, Kind::Int32, 0, kAll},
    {xmlname::NumPass, &H::NumPass, Kind::Int32, 1, InDocument},
    {xmlname::Fast1Pass, &H::Fast1Pass, Kind::Int16, 0, kAll},
    {xmlname::UpdateStats, &H::UpdateStats, Kind::Int16, -1, kAll},
    {xmlname::VideoBitrate, &H::VideoBitrate, Kind::Int32, 1500, kAll},
    {xmlname::DesiredQuant, &H::DesiredQuant, Kind::Int32, 26, InDocument | WrittenToPreset},
    {xmlname::NumThreads, &H::NumThreads, Kind::Int32, 1, kAll},
    {xmlname::NoiseReduction, &H::NoiseReduction, Kind::Int32, 0, kAll},
    {xmlname::RefMax, &H::RefMax, Kind::Int32, 1, kAll},
    {xmlname::MaxKeyInterval, &H::MaxKeyInterval, Kind::Int32, 250, kAll},
    {xmlname::MinKeyInterval, &H::MinKeyInterval, Kind::Int32, 25, kAll},
    {xmlname::SceneCutThreshold, &H::SceneCutThreshold, Kind::Int32, 40, kAll},
    {xmlname::QPMin, &H::QPMin, Kind::Int32, 10, kAll},
    {xmlname::QPMax, &H::QPMax, Kind::Int32, 51, kAll},
    {xmlname::QPStep, &H::QPStep, Kind::Int32, 4, kAll},
    {xmlname::DeblockingFilter, &H::DeblockingFilter, Kind::Int16, -1, kAll},
    {xmlname::Strength, &H::Strength, Kind::Int32, 0, kAll},
    {xmlname::Threshold, &H::Threshold, Kind::Int32, 0, kAll},
    {xmlname::Cabac, &H::Cabac, Kind::Int16, -1, kAll},
    {xmlname::Trellis, &H::Trellis, Kind::Int16, -1, kAll},
    {xmlname::ChromaME, &H::ChromaME, Kind::Int16, -1, kAll},
    {xmlname::KeyframeBoost, &H::KeyframeBoost, Kind::Int32, 40, kAll},
    {xmlname::BFrameReduction, &H::BFrameReduction, Kind::Int32, 30, kAll},
    {xmlname::CurveComp, &H::CurveComp, Kind::Int32, 60, kAll},
    {xmlname::BVOPMaxFrames, &H::BVOPMaxFrames, Kind::Int32, 2, kAll},
    {xmlname::BVOPWeightedBipredictional, &H::BVOPWeightedBipredictional, Kind::Int16, -1, kAll},
    {xmlname::BVOPReference, &H::BVOPReference, Kind::Int16, 0, kAll},
    {xmlname::BVOPAdaptive, &H::BVOPAdaptive, Kind::Int16, -1, kAll},
    {xmlname::BVOPBidirectionalME, &H::BVOPBidirectionalME, Kind::Int16, 0, kAll},
    {xmlname::BVOPBias, &H::BVOPBias, Kind::Int32, 0, kAll},
    {xmlname::DirectMode, &H::DirectMode, Kind::Int32, 1, kAll},
    {xmlname::PartitionDecision, &H::PartitionDecision, Kind::Int32, 4, kAll},
    {xmlname::MEMethod, &H::MEMethod, Kind::Int32, 1, kAll},
    {xmlname::MERange, &H::MERange, Kind::Int32, 16, kAll},
    {xmlname::BSub16x16, &H::BSub16x16, Kind::Int16, -1, kAll},
    {xmlname::PSub16x16, &H::PSub16x16, Kind::Int16, -1, kAll},
    {xmlname::PSub8x8, &H::PSub8x8, Kind::Int16, 0, kAll},
    {xmlname::I4x4, &H::I4x4, Kind::Int16, -1, kAll},
    {xmlname::I8x8, &H::I8x8, Kind::Int16, -1, kAll},
    {xmlname::DCT8x8, &H::DCT8x8, Kind::Int16, -1, kAll},
    {xmlname::MixedRef, &H::MixedRef, Kind::Int16, 0, kAll},
    // A user preset carries the level of its current quality level instead (tPreset.LevelIDC).
    {xmlname::LevelIDC, &H::LevelIDC, Kind::Int32, 51, kDocCat},
    {xmlname::VideoMaxBitrate, &H::VideoMaxBitrate, Kind::Int32, 700, InDocument},
}};

// Every row is InCatalogue only, with documentDefault 0.
const std::array<Field, 20> kXvid{{
    {xmlname::EncoderQuant, &X::EncoderQuant, Kind::Int32, 0, InCatalogue},
    {xmlname::MaxKeyInterval, &X::MaxKeyInterval, Kind::Int32, 0, InCatalogue},
    {xmlname::GrayscaleEnabled, &X::GrayscaleEnabled, Kind::Flag, 0, InCatalogue},
    {xmlname::InterlacingEnabled, &X::InterlacingEnabled, Kind::Flag, 0, InCatalogue},
    {xmlname::LumimaskingEnabled, &X::LumimaskingEnabled, Kind::Flag, 0, InCatalogue},
    {xmlname::BVOPMaxFrames, &X::BVOPMaxFrames, Kind::Int32, 0, InCatalogue},
    {xmlname::BVOPQuantRatio, &X::BVOPQuantRatio, Kind::Int32, 0, InCatalogue},
    {xmlname::BVOPQuantOffset, &X::BVOPQuantOffset, Kind::Int32, 0, InCatalogue},
    {xmlname::BVOPGlobalPacket, &X::BVOPGlobalPacket, Kind::Flag, 0, InCatalogue},
    {xmlname::BVOPClosedGOP, &X::BVOPClosedGOP, Kind::Flag, 0, InCatalogue},
    {xmlname::FrameDropRatio, &X::FrameDropRatio, Kind::Int32, 0, InCatalogue},
    {xmlname::TwoPassBitrateEnabled, &X::TwoPassBitrateEnabled, Kind::Flag, 0, InCatalogue},
    {xmlname::ProfileLevel, &X::ProfileLevel, Kind::Int32, 0, InCatalogue},
    {xmlname::QuantizationType, &X::QuantizationType, Kind::Int32, 0, InCatalogue},
    {xmlname::CartoonMode, &X::CartoonMode, Kind::Flag, 0, InCatalogue},
    {xmlname::TurboMode, &X::TurboMode, Kind::Flag, 0, InCatalogue},
    {xmlname::HalfPixel, &X::HalfPixel, Kind::Flag, 0, InCatalogue},
    {xmlname::QuarterPixel, &X::QuarterPixel, Kind::Flag, 0, InCatalogue},
    {xmlname::CPUFlags, &X::CPUFlags, Kind::Int32, 0, InCatalogue},
    {xmlname::BufferDeep, &X::BufferDeep, Kind::Int32, 0, InCatalogue},
}};

// These defaults match tWMVSettings' initializers. The Flag rows point at int16_t members, so
// refer yields an int16_t* for them and a flag read stores 1 or 0 there.
const std::array<Field, 10> kWMV{{
    {xmlname::BufferWindow, &W::BufferWindow, Kind::Int32, 3000, kAll},
    {xmlname::ColorSpace, &W::ColorSpace, Kind::Int32, static_cast<int32_t>(0x80000040u), kAll},
    {xmlname::Format, &W::Format, Kind::Int32, 0, kAll},
    {xmlname::HasSMPTE, &W::HasSMPTE, Kind::Flag, 0, kAll},
    {xmlname::IsVBR, &W::IsVBR, Kind::Flag, 0, kAll},
    {xmlname::KeyInterval, &W::KeyInterval, Kind::Int32, 8, kAll},
    {xmlname::MaxBitrate, &W::MaxBitrate, Kind::Int32, 1000000, kAll},
    {xmlname::MaxBuffer, &W::MaxBuffer, Kind::Int32, 0, kAll},
    {xmlname::Mode, &W::Mode, Kind::Int32, 0, kAll},
    {xmlname::Quality, &W::Quality, Kind::Int32, 100, kAll},
}};

// This order mixes tXvidSettings and tPreset members, and only refer(CVideoSettings&, ...) reaches
// both record types. QuantizationType here is tPreset's, read in the 16-bit range and stored into
// a 32-bit field; the tXvidSettings QuantizationType does not appear.
const std::array<Field, 28> kUserPresetMpeg4{{
    {xmlname::EncoderQuant, &X::EncoderQuant, Kind::Int32, 0, InUserPreset},
    {xmlname::MaxKeyInterval, &X::MaxKeyInterval, Kind::Int32, 0, InUserPreset},
    {xmlname::GrayscaleEnabled, &X::GrayscaleEnabled, Kind::Flag, 0, InUserPreset},
    {xmlname::InterlacingEnabled, &X::InterlacingEnabled, Kind::Flag, 0, InUserPreset},
    {xmlname::LumimaskingEnabled, &X::LumimaskingEnabled, Kind::Flag, 0, InUserPreset},
    {xmlname::BVOPMaxFrames, &X::BVOPMaxFrames, Kind::Int32, 0, InUserPreset},
    {xmlname::BVOPQuantRatio, &X::BVOPQuantRatio, Kind::Int32, 0, InUserPreset},
    {xmlname::BVOPQuantOffset, &X::BVOPQuantOffset, Kind::Int32, 0, InUserPreset},
    {xmlname::BVOPGlobalPacket, &X::BVOPGlobalPacket, Kind::Flag, 0, InUserPreset},
    {xmlname::BVOPClosedGOP, &X::BVOPClosedGOP, Kind::Flag, 0, InUserPreset},
    {xmlname::FrameDropRatio, &X::FrameDropRatio, Kind::Int32, 0, InUserPreset},
    {xmlname::TwoPassBitrateEnabled, &X::TwoPassBitrateEnabled, Kind::Flag, 0, InUserPreset},
    {xmlname::ProfileLevel, &X::ProfileLevel, Kind::Int32, 0, InUserPreset},
    {xmlname::CartoonMode, &X::CartoonMode, Kind::Flag, 0, InUserPreset},
    {xmlname::TurboMode, &X::TurboMode, Kind::Flag, 0, InUserPreset},
    {xmlname::HalfPixel, &X::HalfPixel, Kind::Flag, 0, InUserPreset},
    {xmlname::QuarterPixel, &X::QuarterPixel, Kind::Flag, 0, InUserPreset},
    {xmlname::BufferDeep, &X::BufferDeep, Kind::Int32, 0, InUserPreset},
    {xmlname::Plugin, &P::Plugin, Kind::Int32, 0, InUserPreset},
    {xmlname::MotionSearchType, &P::MotionSearchType, Kind::Int32, 0, InUserPreset},
    {xmlname::VHQMode, &P::VHQMode, Kind::Int32, 0, InUserPreset},
    {xmlname::TrellisQuantisation, &P::TrellisQuantisation, Kind::Flag, 0, InUserPreset},
    {xmlname::ChromaMotion, &P::ChromaMotion, Kind::Flag, 0, InUserPreset},
    {xmlname::ChromaOptimizer, &P::ChromaOptimizer, Kind::Flag, 0, InUserPreset},
    {xmlname::QuantizationType, &P::QuantizationType, Kind::Int16, 0, InUserPreset},
    {xmlname::CPUFlags, &X::CPUFlags, Kind::Int32, 0, InUserPreset},
    {xmlname::UseBVOP, &P::UseBVOP, Kind::Flag, 0, InUserPreset},
    {xmlname::GlobalMotionCompensation, &P::GlobalMotionCompensation, Kind::Flag, 0, InUserPreset},
}};

// Every row's uses is 0, so readFields reads none of these rows for any mask.
const std::array<Field, 12> kPreset{{
    {xmlname::Plugin, &P::Plugin, Kind::Int32, 0, 0},
    {xmlname::MotionSearchType, &P::MotionSearchType, Kind::Int32, 0, 0},
    {xmlname::VHQMode, &P::VHQMode, Kind::Int32, 0, 0},
    {xmlname::QuantizationType, &P::QuantizationType, Kind::Int32, 0, 0},
    {xmlname::CodecType, &P::CodecType, Kind::Int32, 0, 0},
    {xmlname::VBitrate, &P::VBitrate, Kind::Int32, 0, 0},
    {xmlname::TrellisQuantisation, &P::TrellisQuantisation, Kind::Flag, 0, 0},
    {xmlname::ChromaMotion, &P::ChromaMotion, Kind::Flag, 0, 0},
    {xmlname::ChromaOptimizer, &P::ChromaOptimizer, Kind::Flag, 0, 0},
    {xmlname::UseBVOP, &P::UseBVOP, Kind::Flag, 0, 0},
    {xmlname::GlobalMotionCompensation, &P::GlobalMotionCompensation, Kind::Flag, 0, 0},
    {xmlname::LevelIDC, &P::LevelIDC, Kind::Int32, 0, 0},
}};

// Merges lambdas into one visitor, so std::visit calls the one whose parameter matches the pointer
// type the variant holds.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14, which the fuzz build uses).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// Each span views a static array, so it stays valid for the whole run.
std::span<const Field> h264Fields() { return kH264; }
std::span<const Field> xvidFields() { return kXvid; }
std::span<const Field> wmvFields() { return kWMV; }
std::span<const Field> userPresetMpeg4Fields() { return kUserPresetMpeg4; }
std::span<const Field> presetFields() { return kPreset; }

namespace {

// Gives the record type of a pointer to member: int16_t tH264Settings::* yields tH264Settings.
template <class T>
struct MemberClass;
template <class T, class C>
struct MemberClass<T C::*> {
    using type = C;
};

// std::visit instantiates the lambda for every Member alternative, so if constexpr keeps the
// address-of only for members of Record, and the rest compile to a throw. Example:
// refer(wmvRecord, &tH264Settings::Cabac) compiles and throws std::logic_error at run time.
template <class Record>
FieldRef referIn(Record& record, const Member& member)
{
    return std::visit(
        [&](auto m) -> FieldRef {
            if constexpr (std::is_same_v<typename MemberClass<decltype(m)>::type, Record>) return &(record.*m);
            else throw std::logic_error("field of another record");
        },
        member);
}

}  // namespace

// Cannot throw: the last branch takes tPreset, the only class left among Member's alternatives,
// and each branch uses that class's record inside the profile.
FieldRef refer(CVideoSettings& profile, const Member& member)
{
    return std::visit(
        [&](auto m) -> FieldRef {
            using C = typename MemberClass<decltype(m)>::type;
            if constexpr (std::is_same_v<C, tH264Settings>) return &(profile.H264.*m);
            else if constexpr (std::is_same_v<C, tXvidSettings>) return &(profile.Xvid.*m);
            else if constexpr (std::is_same_v<C, tWMVSettings>) return &(profile.WMV.*m);
            else return &(profile.Preset.*m);
        },
        member);
}

FieldRef refer(tH264Settings& record, const Member& member) { return referIn(record, member); }
FieldRef refer(tWMVSettings& record, const Member& member) { return referIn(record, member); }
FieldRef refer(tPreset& record, const Member& member) { return referIn(record, member); }

// Widens any field to int64_t: a bool gives 0 or 1, and an int16_t flag of -1 stays -1.
int64_t valueOf(const FieldRef& field)
{
    return std::visit([](auto* p) -> int64_t { return static_cast<int64_t>(*p); }, field);
}

void store(const FieldRef& field, int64_t value)
{
    // The int16_t case goes through uint16_t, so 65535, -1 and 0x1FFFF all store -1. The int32_t
    // case keeps the low 32 bits under C++20's modular conversion, and a bool becomes true for any
    // nonzero value.
    std::visit(Overloaded{
                   [&](int32_t* p) { *p = static_cast<int32_t>(value); },
                   [&](int16_t* p) { *p = static_cast<int16_t>(static_cast<uint16_t>(value)); },
                   [&](bool* p) { *p = value != 0; },
               },
               field);
}

}  // namespace profilefields
