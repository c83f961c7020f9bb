#pragma once

// Media data: raw video frames, compressed video frames and audio blocks. Times are
// milliseconds counted from the start of the source (reader) or of the encoding (encoder).

#include "platform/com/Unknown.h"

namespace qorvel::media {

// Pixel layouts of raw frames (IQorvelUncompressedVideoFrame::ColorSpace). The top bit marks
// an image stored bottom-up (RGB only); plane 0 then starts at the top row as stored in memory,
// which is the bottom row of the picture.
namespace ColorSpace {
constexpr int32_t I420 = 2;     // planar Y, U, V; chroma half width and half height
constexpr int32_t YV12 = 4;     // planar Y, V, U; chroma half width and half height
constexpr int32_t YUY2 = 8;     // packed Y0 U Y1 V, 2 bytes per pixel
constexpr int32_t RGB565 = 16;  // packed, 2 bytes per pixel
constexpr int32_t RGB32 = 64;   // packed B, G, R, X, 4 bytes per pixel
constexpr int32_t RGB24 = 512;  // packed B, G, R, 3 bytes per pixel
constexpr int32_t BottomUp = int32_t(0x80000000u);
}  // namespace ColorSpace

// IQorvelCompressedVideoFrame::FrameType.
namespace FrameType {
constexpr int32_t Unknown = 0;
constexpr int32_t Key = 1;
constexpr int32_t Predicted = 2;
constexpr int32_t Bidirectional = 3;
}  // namespace FrameType

}  // namespace qorvel::media

struct IDiravuRarazData : IUnknown {
    static constexpr IID iid = "{C04D2557-D06D-406C-BA7D-27657B1F788C}"_guid;
    using Base = IUnknown;

    virtual HRESULT get_TimeStamp(double* ms) = 0;
    virtual HRESULT set_TimeStamp(double ms) = 0;
    virtual HRESULT get_Duration(double* ms) = 0;
    virtual HRESULT set_Duration(double ms) = 0;

protected:
    ~IDiravuRarazData() = default;
};

// A raw picture. The plane addresses point into the frame's own buffer, valid while the frame
// lives; a crop moves them and shrinks Width and Height without copying, and whoever scales
// or encodes the frame honours the changed values.
struct IQorvelUncompressedVideoFrame : IDiravuRarazData {
    static constexpr IID iid = "{B78DE084-9D29-431C-B76B-B996D02F5F02}"_guid;
    using Base = IDiravuRarazData;

    virtual HRESULT get_ColorSpace(int32_t* value) = 0;
    virtual HRESULT set_ColorSpace(int32_t value) = 0;
    virtual HRESULT get_Width(int32_t* value) = 0;
    virtual HRESULT set_Width(int32_t value) = 0;
    virtual HRESULT get_Height(int32_t* value) = 0;
    virtual HRESULT set_Height(int32_t value) = 0;
    // The displayed size's proportions; equal to Width and Height for square pixels.
    virtual HRESULT get_AspectRatioX(int32_t* value) = 0;
    virtual HRESULT set_AspectRatioX(int32_t value) = 0;
    virtual HRESULT get_AspectRatioY(int32_t* value) = 0;
    virtual HRESULT set_AspectRatioY(int32_t value) = 0;
    // Planes 0 to 2; E_INVALIDARG for an index the colour space does not have.
    virtual HRESULT get_Plane(int32_t index, uint8_t** start) = 0;
    virtual HRESULT set_Plane(int32_t index, uint8_t* start) = 0;
    virtual HRESULT get_Stride(int32_t index, int32_t* bytes) = 0;

protected:
    ~IQorvelUncompressedVideoFrame() = default;
};

struct IQorvelCompressedVideoFrame : IDiravuRarazData {
    static constexpr IID iid = "{D1AB8643-9E1E-4037-A4C1-D166CCF47467}"_guid;
    using Base = IDiravuRarazData;

    virtual HRESULT get_fccHandler(uint32_t* value) = 0;
    virtual HRESULT set_fccHandler(uint32_t value) = 0;
    // qorvel::media::FrameType.
    virtual HRESULT get_FrameType(int32_t* value) = 0;
    virtual HRESULT set_FrameType(int32_t value) = 0;
    // The frame's bytes; null before AllocateBuffer.
    virtual HRESULT get_Buffer(uint8_t** data) = 0;
    virtual HRESULT get_DataSize(uint32_t* bytes) = 0;
    // Replaces the buffer by `bytes` zeroed bytes; DataSize becomes `bytes`.
    virtual HRESULT AllocateBuffer(uint32_t bytes) = 0;

protected:
    ~IQorvelCompressedVideoFrame() = default;
};

// A block of audio: signed 16-bit samples, channels interleaved.
struct IQorvelAudioData : IDiravuRarazData {
    static constexpr IID iid = "{31858644-1101-4825-A7FE-3AA261BA74AC}"_guid;
    using Base = IDiravuRarazData;

    virtual HRESULT get_SampleRate(int32_t* value) = 0;
    virtual HRESULT get_Channels(int32_t* value) = 0;
    // Samples per channel.
    virtual HRESULT get_SampleCount(int32_t* value) = 0;
    virtual HRESULT get_Buffer(uint8_t** data) = 0;
    virtual HRESULT get_DataSize(uint32_t* bytes) = 0;

protected:
    ~IQorvelAudioData() = default;
};
