#include "converter/CancellableOpen.h"

#include "converter/CBaseThread.h"
#include "platform/com/Bstr.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

namespace qorvel::converter {

namespace {

// The reader asks its event sink often while it opens; this one answers "cancel" once the
// worker is asked to stop.
class StopSink : public com::ComObject<IVideoFileEvents> {
public:
    explicit StopSink(const CBaseThread& worker) : Worker(worker) {}
    HRESULT OnProcessVideoFile(int32_t, int32_t, int16_t* cancel) override
    {
        if (cancel) *cancel = Worker.IsStopRequested() ? 1 : 0;
        return S_OK;
    }

private:
    const CBaseThread& Worker;
};

}  // namespace

HRESULT OpenSourceFile(IVideoFile3* reader, const std::string& path, const CBaseThread& worker)
{
    if (!reader) return E_POINTER;
    if (worker.IsStopRequested()) return E_ABORT;
    com::ComPtr<StopSink> sink(new StopSink(worker));
    reader->set_EventSink(sink.get(), 0);
    const HRESULT hr = reader->OpenFile(AnsiToBstr(path));
    // The reader may outlive this worker (the probe's reader goes to an encoder).
    reader->set_EventSink(nullptr, 0);
    return hr;
}

}  // namespace qorvel::converter
