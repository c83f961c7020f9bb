#pragma once

#include "platform/media/read/FileBytes.h"
#include "platform/media/read/FileEnd.h"

// One end check per container. Each answers Unknown for a file that is not of its container.
namespace qorvel::media {

FileEnd riffEnd(FileBytes& file);
FileEnd isoBoxEnd(FileBytes& file);
FileEnd ebmlEnd(FileBytes& file);
FileEnd asfEnd(FileBytes& file);
FileEnd flvEnd(FileBytes& file);

}  // namespace qorvel::media
