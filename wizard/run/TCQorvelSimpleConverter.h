#pragma once

#include "converter/QorvelConverterInterfaces.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <functional>

// The window's handle on the converter of QorvelConverter: the object is created by class id on
// first use (not with the window), and its events, which arrive on the GUI thread, are handed
// to the window's handlers. Each handler gets the event's one integer.
class TCQorvelSimpleConverter {
public:
    TCQorvelSimpleConverter();
    ~TCQorvelSimpleConverter();
    TCQorvelSimpleConverter(const TCQorvelSimpleConverter&) = delete;
    TCQorvelSimpleConverter& operator=(const TCQorvelSimpleConverter&) = delete;

    // The converter, created and connected on the first call; null when it cannot be created.
    IQorvelSimpleConverter* Converter();
    // True once the object exists.
    bool Connected() const { return converter_.get() != nullptr; }

    std::function<void(int32_t)> OnProcess;
    std::function<void(int32_t)> OnError;
    std::function<void(int32_t)> OnStop;
    std::function<void(int32_t)> OnFileSave;
    std::function<void(int32_t)> OnNewDestinationFile;

    // Forwards one event to its handler; the sink calls it.
    void Fire(DISPID member, int32_t value);

private:
    class Sink;
    com::ComPtr<IQorvelSimpleConverter> converter_;
    com::ComPtr<Sink> sink_;
    uint32_t cookie_ = 0;
    bool tried_ = false;
};
