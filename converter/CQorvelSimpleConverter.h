#pragma once

#include "converter/CBaseThread.h"
#include "converter/CTimer.h"
#include "converter/ConvertSettings.h"
#include "converter/CropRectangle.h"
#include "converter/QorvelConverterInterfaces.h"
#include "platform/com/ConnectionPoint.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace qorvel::converter {

// The converter object. The client sets source, range, destinations and output formats,
// calls Start, and hears back through _IQorvelSimpleConverterEvents. Events are raised by
// _OnTimer, which the object's timer runs every 40 ms on the thread that created the object
// (through that thread's dispatcher); a handler may call back into the object, Stop included,
// and may pump the dispatcher.
//
// The object belongs to the thread that created it: call it and release it there.
class CQorvelSimpleConverter
    : public com::ComObject<IQorvelSimpleConverter, IConnectionPointContainer, IProvideClassInfo2>,
      private TimerTarget {
public:
    static constexpr int kTimerInterval = 40;

    // Steps its timer through `dispatcher`; without one no event is ever raised.
    explicit CQorvelSimpleConverter(std::shared_ptr<com::OwnerThreadDispatcher> dispatcher);
    ~CQorvelSimpleConverter() override;

    // The class factory: creates the object for the calling thread's dispatcher, and fails
    // with CO_E_NOTINITIALIZED on a thread that has none.
    static HRESULT CreateInstance(REFIID iid, void** out);
    // Objects alive in this process.
    static int LiveObjects();

    // IDispatch: the members by number (ConverterDispId).
    HRESULT Invoke(DISPID member, const std::vector<com::Variant>& args, com::Variant* result) override;

    // IQorvelSimpleConverter
    HRESULT get_Status(int32_t* pVal) override;
    HRESULT get_TemporaryFolder(com::Bstr* pVal) override;
    HRESULT put_TemporaryFolder(const com::Bstr& value) override;
    HRESULT get_OneThread(VARIANT_BOOL* pVal) override;
    HRESULT put_OneThread(VARIANT_BOOL value) override;
    HRESULT get_SourceFile(com::Bstr* pVal) override;
    HRESULT put_SourceFile(const com::Bstr& value) override;
    HRESULT get_SourceFileBeginTime(double* pVal) override;
    HRESULT put_SourceFileBeginTime(double value) override;
    HRESULT get_SourceFileEndTime(double* pVal) override;
    HRESULT put_SourceFileEndTime(double value) override;
    HRESULT get_SourceFileAudioStream(int32_t* pVal) override;
    HRESULT put_SourceFileAudioStream(int32_t value) override;
    HRESULT get_DestinationFile(com::Bstr* pVal) override;
    HRESULT put_DestinationFile(const com::Bstr& value) override;
    HRESULT get_DestinationFileType(int32_t* pVal) override;
    HRESULT put_DestinationFileType(int32_t value) override;
    HRESULT get_DestinationFileMaxSize(int32_t* pVal) override;
    HRESULT put_DestinationFileMaxSize(int32_t value) override;
    HRESULT get_VideoFormat(IUnknown** pVal) override;
    HRESULT put_VideoFormat(IUnknown* value) override;
    HRESULT get_AudioFormat(IUnknown** pVal) override;
    HRESULT put_AudioFormat(IUnknown* value) override;
    HRESULT Start(VARIANT_BOOL* pVal) override;
    HRESULT Stop() override;
    HRESULT get_FileSaveBegined(VARIANT_BOOL* pVal) override;
    HRESULT SetAdditionalParam(const com::Bstr& ParamName, const com::Variant& ParamValue) override;
    HRESULT GetAdditionalParam(const com::Bstr& ParamName, com::Variant* ParamValue) override;
    HRESULT _OnTimer() override;

    // IConnectionPointContainer: _IQorvelSimpleConverterEvents and IPropertyNotifySink.
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

    // IProvideClassInfo2
    HRESULT GetClassInfo(IUnknown** typeInfo) override;
    HRESULT GetGUID(uint32_t kind, GUID* out) override;

protected:
    // The worker for the current settings, not started; null when they are refused. Tests
    // stand scripted workers in here.
    virtual std::unique_ptr<CBaseThread> CreateWorker();

    const ConvertSettings& GetSettings() const { return Settings; }

private:
    bool PinForStep() override { return tryAddRef(); }
    void UnpinAfterStep() override { Release(); }
    void TimerStep() override { _OnTimer(); }

    template <typename T>
    HRESULT Put(T& field, T value);
    // Delivers an event to every sink, and stops delivering once a handler has stopped or
    // restarted the conversion (the run number moved on from `run`).
    void Fire(DISPID event, int32_t value, uint64_t run);
    bool SameRun(uint64_t run) const { return Worker && RunNumber == run; }

    ConvertSettings Settings;
    std::atomic<int32_t> Status{0};
    std::unique_ptr<CBaseThread> Worker;
    // Start, Stop and _OnTimer; recursive, since event handlers call back on the same thread.
    std::recursive_mutex Lock;
    uint64_t RunNumber = 0;  // moves on with every Start, Stop and end of a conversion
    bool InTimerStep = false;
    bool OneThread = false;
    bool FileSaveBegined = false;
    int32_t LastProgress = -1;
    int32_t LastSave = -1;
    int32_t LastFileIndex = -1;
    CropRectangle CropRect;
    bool CropEnable = false;
    bool FileMaxSizeInKB = false;

    com::ComPtr<com::ConnectionPoint<_IQorvelSimpleConverterEvents>> EventsPoint;
    com::ComPtr<com::ConnectionPoint<IPropertyNotifySink>> PropertyNotifyPoint;
    CTimer Timer;
};

}  // namespace qorvel::converter
