/*
 * Gives every audio format object one set of values and one set of accessors. Each getter reads
 * its field through detail::readProperty. Each setter stores the value unchecked and returns S_OK.
 * CreateDuplicate hands the derived object to detail::duplicate.
 */
#pragma once

#include "platform/media/formats/FormatObjectBase.h"

namespace qorvel::media {

// Every field starts at 0 or empty until a setter or audioValues() fills it.
struct AudioFormatValues {
    int32_t formatTag = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitrate = 0;
    uint32_t channelsMask = 0;
    com::Bstr codecName;
};

// IQorvelAudioFormat for the plain class and every codec-specific one (see VideoFormatBase).
template <typename Derived, typename I>
class AudioFormatBase : public com::ComObject<I> {
public:
    AudioFormatBase() = default;
    // Copies only the audio values: the ComObject base is not assigned, so each object keeps its
    // own base state.
    AudioFormatBase& operator=(const AudioFormatBase& other)
    {
        audio_ = other.audio_;
        return *this;
    }

    // The cast to Derived makes the duplicate of the most derived class, with its own fields,
    // rather than of this base.
    HRESULT CreateDuplicate(IUnknown** out) override
    {
        return detail::duplicate(static_cast<const Derived&>(*this), out);
    }

    HRESULT get_FormatTag(int32_t* v) override { return detail::readProperty(v, audio_.formatTag); }
    HRESULT set_FormatTag(int32_t v) override { return store(audio_.formatTag, v); }
    HRESULT get_SampleRate(int32_t* v) override { return detail::readProperty(v, audio_.sampleRate); }
    HRESULT set_SampleRate(int32_t v) override { return store(audio_.sampleRate, v); }
    HRESULT get_Channels(int32_t* v) override { return detail::readProperty(v, audio_.channels); }
    HRESULT set_Channels(int32_t v) override { return store(audio_.channels, v); }
    HRESULT get_Bitrate(int32_t* v) override { return detail::readProperty(v, audio_.bitrate); }
    HRESULT set_Bitrate(int32_t v) override { return store(audio_.bitrate, v); }
    HRESULT get_ChannelsMask(uint32_t* v) override { return detail::readProperty(v, audio_.channelsMask); }
    HRESULT set_ChannelsMask(uint32_t v) override { return store(audio_.channelsMask, v); }
    HRESULT get_CodecName(com::Bstr* v) override { return detail::readProperty(v, audio_.codecName); }
    HRESULT set_CodecName(const com::Bstr& v) override { return store(audio_.codecName, v); }

    // Lets the library read and change the values directly, without the interface calls.
    const AudioFormatValues& audioValues() const { return audio_; }
    AudioFormatValues& audioValues() { return audio_; }

private:
    // No range check, so 0, negative or out-of-table rates and bitrates are kept as given.
    template <typename T>
    static HRESULT store(T& field, const T& value)
    {
        field = value;
        return S_OK;
    }

    AudioFormatValues audio_;
};

}  // namespace qorvel::media
