#pragma once

#include "converter/QorvelConverterInterfaces.h"
#include "platform/com/ComPtr.h"
#include "wizard/run/ConversionJob.h"

// Sets a job on the converter: one sequence for the window and for qcconv, so the engine alone
// gets exactly the job the program gives it.

// The format objects of a job's video and audio; null when the class cannot be created.
com::ComPtr<IUnknown> MakeVideoFormat(const ConversionJobVideo& video);
com::ComPtr<IUnknown> MakeAudioFormat(const ConversionJobAudio& audio);

// In order: the size limit (a split only), the container, the video and audio formats with the
// audio stream, the range, the source, the destinations, the thread mode, the video track, then
// what only some jobs set (subtitles, crop). A format object that cannot be made is left out
// and the answer is E_FAIL; a begin the converter refuses (one below 0) is left as it held it
// and the answer is the converter's E_INVALIDARG. Everything else is still set.
HRESULT SetJobOnConverter(IQorvelSimpleConverter* converter, const ConversionJob& job);
