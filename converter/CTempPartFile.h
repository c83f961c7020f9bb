#pragma once

#include "platform/com/ComPtr.h"

#include <cstdint>
#include <string>

namespace qorvel::converter {

// A part file of the parallel pipeline: the compressed video of one time slice, one record per
// frame, each a 32-byte little-endian header followed by the frame's bytes:
//
//   offset  size  field
//        0     8  TimeStamp   double, ms in the source
//        8     8  Duration    double, ms
//       16     4  fccHandler  uint32, the frame's FOURCC
//       20     4  FrameType   int32, as IQorvelCompressedVideoFrame reports it
//       24     4  DataSize    uint32, payload bytes after the header
//       28     4  reserved    written as zeros, ignored on reading
//
// There is no file header; records follow each other to the end of the file.
class CTempPartFile {
public:
    static constexpr uint32_t kHeaderSize = 32;

    CTempPartFile() = default;
    ~CTempPartFile();
    CTempPartFile(const CTempPartFile&) = delete;
    CTempPartFile& operator=(const CTempPartFile&) = delete;

    // The path of part `number` in `folder` ("0.temp", "1.temp", ...).
    static std::string PathFor(const std::string& folder, int number);

    // Creates a new file, or opens an existing one for reading. With `deleteOnClose` the file is
    // removed by Close. False when the file cannot be opened, when writing finds the name taken
    // and when the name is a symbolic link.
    bool Open(const std::string& path, bool writing, bool deleteOnClose);
    // Appends an IQorvelCompressedVideoFrame with a buffer of at least one byte. False when the
    // file is not open for writing, the frame has no data or a write falls short.
    bool WriteFrame(IUnknown* frame);
    // The next frame as a new CQorvelCompressedVideoFrame; false at the end of the file, at a
    // record cut short, or when the file is not open for reading.
    bool ReadFrame(com::ComPtr<IUnknown>& frame);
    void Close();

    bool IsOpen() const { return Handle >= 0; }
    // Reading: every record up to the file's end was delivered whole. After ReadFrame answered
    // false, this tells the end of the part from a damaged or cut record.
    bool IsFullyRead() const { return IsOpen() && !Writing && ReadOffset == Size; }
    // Writing: bytes written so far, headers included. Reading: the file's size at opening.
    uint64_t GetSize() const { return Size; }
    const std::string& GetPath() const { return Path; }

private:
    int Handle = -1;
    bool Writing = false;
    bool DeleteOnClose = false;
    std::string Path;
    uint64_t Size = 0;
    uint64_t ReadOffset = 0;
};

}  // namespace qorvel::converter
