// libFuzzer target for the part-file record reader. Reading stops cleanly at the first record
// the file cannot hold whole, never asks for more memory than the file has bytes, and every
// record it delivers, written to a new part file, gives back the bytes it was read from (the
// reserved field is written as zeros).
#include "converter/CTempPartFile.h"

#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using fuzzsupport::check;
using qorvel::converter::CTempPartFile;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    com::registerClass(qorvel::media::CLSID_CQorvelCompressedVideoFrame,
                       com::factoryFor<qorvel::media::CQorvelCompressedVideoFrame>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string in = (fuzzsupport::scratch() / "0.temp").string();
    const std::string out = (fuzzsupport::scratch() / "1.temp").string();
    fuzzsupport::writeFile(in, bytes);

    CTempPartFile reader;
    check(reader.Open(in, false, true));
    check(reader.GetSize() == size);
    CTempPartFile writer;
    check(writer.Open(out, true, true));

    std::string expected;
    std::size_t offset = 0;
    bool rewritable = true;
    com::ComPtr<IUnknown> unknown;
    while (reader.ReadFrame(unknown)) {
        check(unknown != nullptr);
        com::ComPtr<IQorvelCompressedVideoFrame> frame;
        check(SUCCEEDED(unknown->QueryInterface(IQorvelCompressedVideoFrame::iid, frame.putVoid())) && frame);
        uint32_t frameBytes = 0;
        check(SUCCEEDED(frame->get_DataSize(&frameBytes)));
        check(offset + CTempPartFile::kHeaderSize + frameBytes <= size);
        uint8_t* payload = nullptr;
        check(SUCCEEDED(frame->get_Buffer(&payload)));
        check(frameBytes == 0 || std::memcmp(payload, data + offset + CTempPartFile::kHeaderSize, frameBytes) == 0);

        std::string record(bytes, offset, CTempPartFile::kHeaderSize + frameBytes);
        std::memset(record.data() + 28, 0, 4);
        expected += record;
        offset += CTempPartFile::kHeaderSize + frameBytes;
        // A record without payload is read, but the writer refuses one.
        if (frameBytes == 0) rewritable = false;
        if (rewritable) check(writer.WriteFrame(unknown.get()));
    }
    check(unknown == nullptr);
    check(reader.IsFullyRead() == (offset == size));
    check(!reader.ReadFrame(unknown));

    if (rewritable) {
        check(writer.GetSize() == expected.size());
        std::ifstream written(out, std::ios::binary);
        const std::string back((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        // The writer stores the doubles bit for bit, so even NaN payloads come back alike.
        check(back == expected);
    }
    return 0;
}
