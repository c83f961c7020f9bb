#include "converter/CTempPartFile.h"

#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FrameInterfaces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace qorvel::converter {

namespace {

using Header = std::array<uint8_t, CTempPartFile::kHeaderSize>;

template <typename T>
void putLittle(Header& h, size_t at, T value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) h[at + i] = uint8_t(bits >> (8 * i));
}

template <typename T>
T getLittle(const Header& h, size_t at)
{
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t(h[at + i]) << (8 * i);
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads at an explicit offset: a record refused after its header was read leaves nothing
// behind, so asking again meets the same record instead of the bytes inside it.
bool readAllAt(int fd, uint8_t* data, size_t size, uint64_t offset)
{
    while (size > 0) {
        ssize_t n = ::pread(fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

}  // namespace

CTempPartFile::~CTempPartFile() { Close(); }

std::string CTempPartFile::PathFor(const std::string& folder, int number)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + std::to_string(number) + ".temp";
}

bool CTempPartFile::Open(const std::string& path, bool writing, bool deleteOnClose)
{
    Close();
    // A part is always a new file: whatever already lies under its name, a link above all, was
    // put there by someone else and is neither truncated nor written through.
    int fd = writing ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                     : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (!writing && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return false;
    }
    Handle = fd;
    Writing = writing;
    DeleteOnClose = deleteOnClose;
    Path = path;
    Size = writing ? 0 : uint64_t(st.st_size);
    ReadOffset = 0;
    return true;
}

bool CTempPartFile::WriteFrame(IUnknown* unknown)
{
    if (!IsOpen() || !Writing || !unknown) return false;
    com::ComPtr<IQorvelCompressedVideoFrame> frame;
    if (FAILED(unknown->QueryInterface(IQorvelCompressedVideoFrame::iid, frame.putVoid())) || !frame) return false;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (FAILED(frame->get_Buffer(&data)) || FAILED(frame->get_DataSize(&size)) || !data || size == 0) return false;
    double timeStamp = 0.0, duration = 0.0;
    uint32_t fcc = 0;
    int32_t type = 0;
    frame->get_TimeStamp(&timeStamp);
    frame->get_Duration(&duration);
    frame->get_fccHandler(&fcc);
    frame->get_FrameType(&type);

    Header header{};
    putLittle(header, 0, timeStamp);
    putLittle(header, 8, duration);
    putLittle(header, 16, fcc);
    putLittle(header, 20, type);
    putLittle(header, 24, size);
    if (!writeAll(Handle, header.data(), header.size())) return false;
    Size += kHeaderSize;
    if (!writeAll(Handle, data, size)) return false;
    Size += size;
    return true;
}

bool CTempPartFile::ReadFrame(com::ComPtr<IUnknown>& out)
{
    out.reset();
    if (!IsOpen() || Writing) return false;
    Header header{};
    if (Size - ReadOffset < kHeaderSize || !readAllAt(Handle, header.data(), header.size(), ReadOffset)) return false;
    const uint32_t size = getLittle<uint32_t>(header, 24);
    // A damaged length must not make us allocate what the file cannot hold.
    if (size > Size - ReadOffset - kHeaderSize) return false;

    auto frame = com::createInstance<IQorvelCompressedVideoFrame>(media::CLSID_CQorvelCompressedVideoFrame);
    if (!frame) return false;
    frame->set_TimeStamp(getLittle<double>(header, 0));
    frame->set_Duration(getLittle<double>(header, 8));
    frame->set_fccHandler(getLittle<uint32_t>(header, 16));
    frame->set_FrameType(getLittle<int32_t>(header, 20));
    uint8_t* data = nullptr;
    if (FAILED(frame->AllocateBuffer(size)) || FAILED(frame->get_Buffer(&data)) || (size && !data)) return false;
    if (!readAllAt(Handle, data, size, ReadOffset + kHeaderSize)) return false;
    // Counted only once the whole record is in, so a cut record never looks like the end.
    ReadOffset += kHeaderSize + size;
    out = frame.as<IUnknown>();
    return true;
}

void CTempPartFile::Close()
{
    if (!IsOpen()) return;
    ::close(Handle);
    Handle = -1;
    if (DeleteOnClose) ::unlink(Path.c_str());
}

}  // namespace qorvel::converter
