#pragma once

#include "platform/com/HResult.h"

#include <string>

struct IVideoFile3;

namespace qorvel::converter {

class CBaseThread;

// Opens the source `path` in `reader` on behalf of `worker`, and gives up (E_ABORT or the
// reader's own failure) as soon as the worker is asked to end: opening a large source reads
// and decodes a good part of it, and a stop must not wait for that.
HRESULT OpenSourceFile(IVideoFile3* reader, const std::string& path, const CBaseThread& worker);

}  // namespace qorvel::converter
