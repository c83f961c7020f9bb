/*
 * Opens the file once and tries each container's check in turn, returning the first answer other
 * than Unknown.
 */
#include "platform/media/read/FileEnd.h"

#include "platform/media/read/ContainerEnds.h"

namespace qorvel::media {

FileEnd readFileEnd(const std::string& path)
{
    FileBytes file(path);
    if (!file.isOpen()) return {};
    for (auto check : {riffEnd, isoBoxEnd, ebmlEnd, asfEnd, flvEnd}) {
        const FileEnd end = check(file);
        if (end.kind != FileEnd::Kind::Unknown) return end;
    }
    return {};
}

}  // namespace qorvel::media
