/*
 * Holds one CVideoFile3 reader for the object's life and passes its progress events to
 * OnProcessVideoFile through a sink with a plain back pointer. The destructor detaches the sink
 * before unhooking it and closing the reader.
 */
#include "wizard/source/TCVideoFile3.h"

#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"

class TCVideoFile3::Sink : public com::ComObject<IVideoFileEvents> {
public:
    explicit Sink(TCVideoFile3* owner) : owner_(owner) {}
    void detach() { owner_ = nullptr; }

    HRESULT OnProcessVideoFile(int32_t id, int32_t percent, int16_t* cancel) override
    {
        if (!owner_ || !owner_->OnProcessVideoFile) return S_OK;
        // The reader's cancel flag goes in, the callback may set it, and the answer is written
        // back as 1 or 0.
        bool stop = cancel && *cancel != 0;
        owner_->OnProcessVideoFile(id, percent, stop);
        if (cancel) *cancel = stop ? 1 : 0;
        return S_OK;
    }

private:
    TCVideoFile3* owner_;
};

TCVideoFile3::TCVideoFile3()
{
    if (FAILED(com::createInstance(qorvel::media::CLSID_CVideoFile3, file_)) || !file_) return;
    sink_ = com::ComPtr<Sink>(new Sink(this));
    file_->set_EventSink(sink_.get(), 0);
}

TCVideoFile3::~TCVideoFile3()
{
    // Detached first, so an event arriving during teardown finds no owner and does nothing.
    if (sink_) sink_->detach();
    if (file_) {
        file_->set_EventSink(nullptr, 0);
        file_->CloseFile();
    }
}
