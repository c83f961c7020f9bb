/*
 * Fake format objects for tests: the RecordingFormat template implements the properties every
 * format interface shares, turning each setter into a "Name=value" line in calls and each getter
 * into E_NOTIMPL, and the three final classes add their interface's own properties by feeding its
 * property-list macros through two local macros. ScopedRecordingFormat registers a factory for a
 * fake under a class id for as long as it lives, so code that creates that class through the class
 * table gets the recording object. Its of() turns the interface pointer the code under test holds
 * back into the fake, so a test can compare calls with an expected list, in order.
 */
#pragma once

// Format objects that record every property set on them, in order, as "Name=value" texts
// ("Name[zone]=value" for zone properties), for checking what the codec dialogs send.

#include "platform/com/ClassTable.h"
#include "platform/media/interfaces/FormatInterfaces.h"

#include <string>
#include <vector>

namespace testsupport {

template <typename I>
class RecordingFormat : public com::ComObject<I> {
public:
    // Appended in call order and never cleared by the fake itself; tests clear it between steps.
    std::vector<std::string> calls;

    // Every setter returns S_OK, so the code under test never sees a failed write.
    HRESULT record(const std::string& name, const std::string& value)
    {
        calls.push_back(name + "=" + value);
        return S_OK;
    }
    // Integer and VARIANT_BOOL values widen to int64_t and print in decimal, so set_Width(480)
    // records "Width=480" and a VARIANT_TRUE records "=-1".
    HRESULT record(const std::string& name, int64_t value) { return record(name, std::to_string(value)); }

    HRESULT CreateDuplicate(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_fccHandler(uint32_t*) override { return E_NOTIMPL; }
    HRESULT set_fccHandler(uint32_t v) override { return record("fccHandler", v); }
    HRESULT get_Width(int32_t*) override { return E_NOTIMPL; }
    HRESULT set_Width(int32_t v) override { return record("Width", v); }
    HRESULT get_Height(int32_t*) override { return E_NOTIMPL; }
    HRESULT set_Height(int32_t v) override { return record("Height", v); }
    HRESULT get_FrameRate(double*) override { return E_NOTIMPL; }
    // std::to_string prints doubles with six decimals, so 29.97 is recorded as
    // "FrameRate=29.970000".
    HRESULT set_FrameRate(double v) override { return record("FrameRate", std::to_string(v)); }
    HRESULT get_Bitrate(int32_t*) override { return E_NOTIMPL; }
    HRESULT set_Bitrate(int32_t v) override { return record("Bitrate", v); }
    HRESULT get_AspectRatioX(int32_t*) override { return E_NOTIMPL; }
    HRESULT set_AspectRatioX(int32_t v) override { return record("AspectRatioX", v); }
    HRESULT get_AspectRatioY(int32_t*) override { return E_NOTIMPL; }
    HRESULT set_AspectRatioY(int32_t v) override { return record("AspectRatioY", v); }
    HRESULT get_InternalCodecType(int32_t*) override { return E_NOTIMPL; }
    HRESULT set_InternalCodecType(int32_t v) override { return record("InternalCodecType", v); }
    HRESULT get_CodecName(com::Bstr*) override { return E_NOTIMPL; }
    // String properties are recorded as their UTF-8 text.
    HRESULT set_CodecName(const com::Bstr& v) override { return record("CodecName", v.toUtf8()); }
};

// #name turns the property name into the text key, so set_Quality(80) expands to record("Quality",
// 80) and records "Quality=80".
#define RECORDING_INT_PROPERTY(name)                            \
    HRESULT get_##name(int32_t*) override { return E_NOTIMPL; } \
    HRESULT set_##name(int32_t v) override { return record(#name, v); }
// The zone number goes in brackets after the name; e.g. set_X(2, 5) records "X[2]=5".
#define RECORDING_ZONE_PROPERTY(name)                                    \
    HRESULT get_##name(int32_t, int32_t*) override { return E_NOTIMPL; } \
    HRESULT set_##name(int32_t zone, int32_t v) override { return record(#name "[" + std::to_string(zone) + "]", v); }

class RecordingH264Format final : public RecordingFormat<IQorvelH264VideoFormat> {
public:
    // The macro list supplies the interface's plain integer properties; the two non-integer ones
    // follow by hand.
    QORVEL_H264_INT_PROPERTIES(RECORDING_INT_PROPERTY)
    HRESULT get_AppleCompatible(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT set_AppleCompatible(VARIANT_BOOL v) override { return record("AppleCompatible", v); }
    HRESULT get_StatFileName(com::Bstr*) override { return E_NOTIMPL; }
    HRESULT set_StatFileName(const com::Bstr& v) override { return record("StatFileName", v.toUtf8()); }
};

class RecordingMPEG4Format final : public RecordingFormat<IQorvelMPEG4VideoFormat> {
public:
    // The MPEG-4 interface has zone properties as well, expanded through the zone macro.
    QORVEL_MPEG4_INT_PROPERTIES(RECORDING_INT_PROPERTY)
    QORVEL_MPEG4_ZONE_PROPERTIES(RECORDING_ZONE_PROPERTY)
    HRESULT get_Pass1FileName(com::Bstr*) override { return E_NOTIMPL; }
    HRESULT set_Pass1FileName(const com::Bstr& v) override { return record("Pass1FileName", v.toUtf8()); }
};

class RecordingWMVFormat final : public RecordingFormat<IQorvelWMVVideoFormat> {
public:
    QORVEL_WMV_INT_PROPERTIES(RECORDING_INT_PROPERTY)
};

#undef RECORDING_INT_PROPERTY
#undef RECORDING_ZONE_PROPERTY

// Stands the recording class in for a format class while it lives.
template <typename Fake>
class ScopedRecordingFormat {
public:
    // Lookups of clsid in the class table get the fake's factory until override_ is destroyed, so
    // this object must exist before the code under test creates its format and outlive it.
    explicit ScopedRecordingFormat(REFCLSID clsid) : override_(clsid, com::factoryFor<Fake>()) {}

    // The recording object behind the interface a dialog got from the class table.
    template <typename I>
    static Fake& of(I* format)
    {
        // The static_cast is only sound for a pointer made by this override's factory; a format of
        // any other class would be cast to the wrong type.
        return *static_cast<Fake*>(format);
    }

private:
    com::ScopedClassOverride override_;
};

}  // namespace testsupport
