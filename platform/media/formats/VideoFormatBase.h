/*
 * Stores every property of a video format object in one VideoFormatValues and serves both
 * IQorvelVideoFormat and IQorvelVideoEncoding from it. Codec-specific classes derive from this
 * template with themselves as Derived, so CreateDuplicate copies the whole most-derived object
 * through detail::duplicate. Setters store without checking, so any value is accepted. videoValues
 * hands the same storage to code that fills a format directly, as the stream format builders do,
 * bypassing the setters.
 */
#pragma once

#include "platform/media/formats/FormatObjectBase.h"

#include <algorithm>
#include <vector>

namespace qorvel::media {

struct VideoFormatValues {
    uint32_t fccHandler = 0;
    int32_t width = 0;
    int32_t height = 0;
    double frameRate = 0.0;
    int32_t bitrate = 0;
    int32_t aspectRatioX = 0;
    int32_t aspectRatioY = 0;
    int32_t internalCodecType = 0;
    com::Bstr codecName;
    // IQorvelVideoEncoding
    int32_t containerType = 0;
    int32_t qtFileType = 0;
    int32_t encoderThreads = 0;
    // -1 means the encoder has not filled it in yet.
    int32_t reorderDelay = -1;
    // The codec's global headers are held here; an empty vector means the stream carries them
    // itself.
    std::vector<uint8_t> codecPrivate;
};

// IQorvelVideoFormat for the plain class and every codec-specific one (I is the most derived
// interface the class answers; Derived the class itself, for CreateDuplicate).
template <typename Derived, typename I>
class VideoFormatBase : public com::ComObject<I, IQorvelVideoEncoding> {
public:
    VideoFormatBase() = default;
    // Only the values are copied, leaving the base subobject of the destination untouched.
    VideoFormatBase& operator=(const VideoFormatBase& other)
    {
        video_ = other.video_;
        return *this;
    }

    HRESULT CreateDuplicate(IUnknown** out) override
    {
        return detail::duplicate(static_cast<const Derived&>(*this), out);
    }

    HRESULT get_fccHandler(uint32_t* v) override { return detail::readProperty(v, video_.fccHandler); }
    HRESULT set_fccHandler(uint32_t v) override { return store(video_.fccHandler, v); }
    HRESULT get_Width(int32_t* v) override { return detail::readProperty(v, video_.width); }
    HRESULT set_Width(int32_t v) override { return store(video_.width, v); }
    HRESULT get_Height(int32_t* v) override { return detail::readProperty(v, video_.height); }
    HRESULT set_Height(int32_t v) override { return store(video_.height, v); }
    HRESULT get_FrameRate(double* v) override { return detail::readProperty(v, video_.frameRate); }
    HRESULT set_FrameRate(double v) override { return store(video_.frameRate, v); }
    HRESULT get_Bitrate(int32_t* v) override { return detail::readProperty(v, video_.bitrate); }
    HRESULT set_Bitrate(int32_t v) override { return store(video_.bitrate, v); }
    HRESULT get_AspectRatioX(int32_t* v) override { return detail::readProperty(v, video_.aspectRatioX); }
    HRESULT set_AspectRatioX(int32_t v) override { return store(video_.aspectRatioX, v); }
    HRESULT get_AspectRatioY(int32_t* v) override { return detail::readProperty(v, video_.aspectRatioY); }
    HRESULT set_AspectRatioY(int32_t v) override { return store(video_.aspectRatioY, v); }
    HRESULT get_InternalCodecType(int32_t* v) override { return detail::readProperty(v, video_.internalCodecType); }
    HRESULT set_InternalCodecType(int32_t v) override { return store(video_.internalCodecType, v); }
    HRESULT get_CodecName(com::Bstr* v) override { return detail::readProperty(v, video_.codecName); }
    HRESULT set_CodecName(const com::Bstr& v) override { return store(video_.codecName, v); }

    HRESULT get_ContainerType(int32_t* v) override { return detail::readProperty(v, video_.containerType); }
    HRESULT set_ContainerType(int32_t v) override { return store(video_.containerType, v); }
    HRESULT get_QTFileType(int32_t* v) override { return detail::readProperty(v, video_.qtFileType); }
    HRESULT set_QTFileType(int32_t v) override { return store(video_.qtFileType, v); }
    HRESULT get_EncoderThreads(int32_t* v) override { return detail::readProperty(v, video_.encoderThreads); }
    HRESULT set_EncoderThreads(int32_t v) override { return store(video_.encoderThreads, v); }
    HRESULT get_ReorderDelay(int32_t* v) override { return detail::readProperty(v, video_.reorderDelay); }
    HRESULT set_ReorderDelay(int32_t v) override { return store(video_.reorderDelay, v); }
    // *size is always set to the stored length before the buffer is checked. A 40-byte header
    // offered 32 bytes of capacity therefore answers E_INVALIDARG with *size 40, telling the
    // caller what to allocate.
    HRESULT GetCodecPrivate(uint8_t* buffer, uint32_t capacity, uint32_t* size) override
    {
        if (!size) return E_POINTER;
        *size = uint32_t(video_.codecPrivate.size());
        if (!buffer) return S_OK;
        if (capacity < *size) return E_INVALIDARG;
        std::copy(video_.codecPrivate.begin(), video_.codecPrivate.end(), buffer);
        return S_OK;
    }
    HRESULT SetCodecPrivate(const uint8_t* data, uint32_t size) override
    {
        // A zero size with null data is allowed and empties the stored headers.
        if (size > 0 && !data) return E_POINTER;
        // The limit is 1,048,576 bytes; anything larger is refused and the old contents are kept.
        if (size > kMaxCodecPrivate) return E_INVALIDARG;
        video_.codecPrivate.assign(data, data + size);
        return S_OK;
    }

    const VideoFormatValues& videoValues() const { return video_; }
    VideoFormatValues& videoValues() { return video_; }

private:
    // Global headers are a few hundred bytes; anything near this is not one.
    static constexpr uint32_t kMaxCodecPrivate = 1u << 20;

    // Setters share this helper, which always succeeds.
    template <typename T>
    static HRESULT store(T& field, const T& value)
    {
        field = value;
        return S_OK;
    }

    VideoFormatValues video_;
};

}  // namespace qorvel::media
