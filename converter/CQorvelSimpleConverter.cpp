/*
 * Holds the conversion's settings as COM properties, starts a worker thread on Start and reports
 * its course through events fired from a timer step. CreateWorker picks between a manager for the
 * parallel pipeline and a single-thread converter, and each gets its own copy of Settings. While
 * Status is nonzero the property setters refuse changes. Start, Stop and _OnTimer share Worker
 * under Lock, and each of them bumps RunNumber. Fire and _OnTimer stop once SameRun no longer
 * accepts the run number captured at the step's start.
 */
#include "converter/CQorvelSimpleConverter.h"

#include "converter/CManagerThread.h"
#include "converter/COneThreadConvert.h"
#include "converter/ConverterParameterNames.h"
#include "platform/com/Bstr.h"

#include <cmath>
#include <new>

namespace qorvel::converter {

namespace {

// CoInitialize was not called: the thread has no apartment to run the object's events in.
constexpr HRESULT CO_E_NOTINITIALIZED = HRESULT(0x800401F0u);

// Raised by each constructor and lowered by each destructor; LiveObjects reads it.
std::atomic<int> gLiveObjects{0};

// The getters' common shape: E_POINTER for a null out pointer, otherwise the value is stored and
// S_OK returned.
template <typename T>
HRESULT read(T* out, const T& value)
{
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

HRESULT readString(com::Bstr* out, const std::string& value)
{
    if (!out) return E_POINTER;
    *out = AnsiToBstr(value);
    return S_OK;
}

// The caller gets the reference that detach releases from the ComPtr, so the caller owns it.
HRESULT readDuplicate(IUnknown** out, const com::ComPtr<IUnknown>& held)
{
    if (!out) return E_POINTER;
    *out = DuplicateMediaFormat(held.get()).detach();
    return S_OK;
}

}  // namespace

// The timer is bound to the creating thread's dispatcher and to this object, so its steps run on
// that thread.
CQorvelSimpleConverter::CQorvelSimpleConverter(std::shared_ptr<com::OwnerThreadDispatcher> dispatcher)
    : EventsPoint(new com::ConnectionPoint<_IQorvelSimpleConverterEvents>),
      PropertyNotifyPoint(new com::ConnectionPoint<IPropertyNotifySink>)
{
    ++gLiveObjects;
    Timer.StartTimer(kTimerInterval, std::move(dispatcher), this);
}

CQorvelSimpleConverter::~CQorvelSimpleConverter()
{
    // The timer first: no step may start on a half-destroyed object.
    Timer.StopTimer();
    // Joins the worker before the sinks are dropped, so an ending run cannot reach a cleared
    // connection point.
    Stop();
    EventsPoint->clear();
    PropertyNotifyPoint->clear();
    --gLiveObjects;
}

HRESULT CQorvelSimpleConverter::CreateInstance(REFIID iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Without a dispatcher on the calling thread no timer could run, so creation is refused before
    // any object exists.
    auto dispatcher = com::currentDispatcher();
    if (!dispatcher) return CO_E_NOTINITIALIZED;
    try {
        com::ComPtr<CQorvelSimpleConverter> object(new CQorvelSimpleConverter(std::move(dispatcher)));
        // If QueryInterface fails, the ComPtr releases the new object on return.
        return object->QueryInterface(iid, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

int CQorvelSimpleConverter::LiveObjects() { return gLiveObjects.load(); }

template <typename T>
HRESULT CQorvelSimpleConverter::Put(T& field, T value)
{
    // During a run every Put-based setter returns S_FALSE and leaves its field as it was.
    if (Status.load() != 0) return S_FALSE;
    field = std::move(value);
    return S_OK;
}

HRESULT CQorvelSimpleConverter::get_Status(int32_t* pVal) { return read(pVal, Status.load()); }

HRESULT CQorvelSimpleConverter::get_TemporaryFolder(com::Bstr* pVal)
{
    return readString(pVal, Settings.TemporaryFolder);
}
HRESULT CQorvelSimpleConverter::put_TemporaryFolder(const com::Bstr& value)
{
    return Put(Settings.TemporaryFolder, BstrToAnsi(value));
}

HRESULT CQorvelSimpleConverter::get_OneThread(VARIANT_BOOL* pVal)
{
    return read(pVal, OneThread ? VARIANT_TRUE : VARIANT_FALSE);
}
HRESULT CQorvelSimpleConverter::put_OneThread(VARIANT_BOOL value) { return Put(OneThread, value != 0); }

HRESULT CQorvelSimpleConverter::get_SourceFile(com::Bstr* pVal) { return readString(pVal, Settings.SourceFile); }
HRESULT CQorvelSimpleConverter::put_SourceFile(const com::Bstr& value)
{
    return Put(Settings.SourceFile, BstrToAnsi(value));
}

HRESULT CQorvelSimpleConverter::get_SourceFileBeginTime(double* pVal) { return read(pVal, Settings.BeginTime); }
HRESULT CQorvelSimpleConverter::put_SourceFileBeginTime(double value)
{
    // A range begins within the source: before its start there is nothing to convert, and the
    // workers would each make something else of it.
    if (!(value >= 0.0)) return E_INVALIDARG;
    // The negated test also rejects NaN, so a negative or NaN begin time never reaches Put.
    return Put(Settings.BeginTime, value);
}

HRESULT CQorvelSimpleConverter::get_SourceFileEndTime(double* pVal) { return read(pVal, Settings.EndTime); }
HRESULT CQorvelSimpleConverter::put_SourceFileEndTime(double value) { return Put(Settings.EndTime, value); }

HRESULT CQorvelSimpleConverter::get_SourceFileAudioStream(int32_t* pVal) { return read(pVal, Settings.AudioStream); }
HRESULT CQorvelSimpleConverter::put_SourceFileAudioStream(int32_t value) { return Put(Settings.AudioStream, value); }

HRESULT CQorvelSimpleConverter::get_DestinationFile(com::Bstr* pVal)
{
    return readString(pVal, Settings.DestinationFile);
}
HRESULT CQorvelSimpleConverter::put_DestinationFile(const com::Bstr& value)
{
    return Put(Settings.DestinationFile, BstrToAnsi(value));
}

HRESULT CQorvelSimpleConverter::get_DestinationFileType(int32_t* pVal)
{
    return read(pVal, Settings.DestinationFileType);
}
HRESULT CQorvelSimpleConverter::put_DestinationFileType(int32_t value)
{
    return Put(Settings.DestinationFileType, value);
}

HRESULT CQorvelSimpleConverter::get_DestinationFileMaxSize(int32_t* pVal)
{
    // The stored size is read through the current flag. With the flag set, put 700 stores 716800
    // and get returns 700. If put 700 ran without the flag and the flag was set later, get returns
    // trunc(700 / 1024) = 0.
    const double shown = FileMaxSizeInKB ? Settings.MaxSize / 1024.0 : Settings.MaxSize;
    return read(pVal, int32_t(std::trunc(shown)));
}
HRESULT CQorvelSimpleConverter::put_DestinationFileMaxSize(int32_t value)
{
    // The multiplication is done in double, so a large KB value cannot overflow int32.
    return Put(Settings.MaxSize, FileMaxSizeInKB ? value * 1024.0 : double(value));
}

HRESULT CQorvelSimpleConverter::get_VideoFormat(IUnknown** pVal) { return readDuplicate(pVal, Settings.VideoFormat); }
HRESULT CQorvelSimpleConverter::put_VideoFormat(IUnknown* value)
{
    // Same Status rule as Put. The stored format is what DuplicateMediaFormat returns for value.
    if (Status.load() != 0) return S_FALSE;
    Settings.VideoFormat = DuplicateMediaFormat(value);
    return S_OK;
}

HRESULT CQorvelSimpleConverter::get_AudioFormat(IUnknown** pVal) { return readDuplicate(pVal, Settings.AudioFormat); }
HRESULT CQorvelSimpleConverter::put_AudioFormat(IUnknown* value)
{
    if (Status.load() != 0) return S_FALSE;
    Settings.AudioFormat = DuplicateMediaFormat(value);
    return S_OK;
}

HRESULT CQorvelSimpleConverter::get_FileSaveBegined(VARIANT_BOOL* pVal)
{
    return read(pVal, FileSaveBegined ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CQorvelSimpleConverter::SetAdditionalParam(const com::Bstr& ParamName, const com::Variant& ParamValue)
{
    // Not blocked while running: each worker works on its own copy, so a value reaches the
    // next Start.
    const std::string name = BstrToAnsi(ParamName);
    // The value is converted both ways up front, and each name uses the conversion it needs.
    // Unknown names are ignored and still answer S_OK.
    const int32_t number = ParamValue.toInt();
    const bool flag = ParamValue.toBool();
    if (name == param::QTFileType) Settings.QTFileType = number;
    else if (name == param::DVDSubPictureStreamIndex) Settings.DVDSubPictureStreamIndex = number;
    else if (name == param::VideoTrackNumber) Settings.VideoTrackNumber = number;
    else if (name == param::CropLeft) CropRect.Left = number;
    else if (name == param::CropTop) CropRect.Top = number;
    else if (name == param::CropRight) CropRect.Right = number;
    else if (name == param::CropBottom) CropRect.Bottom = number;
    else if (name == param::CropEnable) CropEnable = flag;
    else if (name == param::CropScale) Settings.CropScale = number;
    else if (name == param::FileMaxSizeInKB) FileMaxSizeInKB = flag;
    return S_OK;
}

HRESULT CQorvelSimpleConverter::GetAdditionalParam(const com::Bstr& ParamName, com::Variant* ParamValue)
{
    // A null output is not an error here. Only QTFileType and FileMaxSizeInKB are answered, and
    // any other name leaves ParamValue untouched.
    if (!ParamValue) return S_OK;
    const std::string name = BstrToAnsi(ParamName);
    if (name == param::QTFileType) *ParamValue = com::Variant(Settings.QTFileType);
    else if (name == param::FileMaxSizeInKB) *ParamValue = com::Variant(FileMaxSizeInKB);
    return S_OK;
}

// Returns nullptr when the parallel path has no temporary folder or when the worker rejects the
// settings. The manager receives the crop as set, while the single-thread worker receives it
// normalized.
std::unique_ptr<CBaseThread> CQorvelSimpleConverter::CreateWorker()
{
    if (!OneThread) {
        if (Settings.TemporaryFolder.empty()) return nullptr;
        auto manager = std::make_unique<CManagerThread>(ProcessorMask::ForWorkers());
        if (!manager->SetParams(Settings)) return nullptr;
        manager->SetCrop(CropRect, CropEnable);
        return manager;
    }
    auto worker = std::make_unique<COneThreadConvert>(ProcessorMask::ForWorkers());
    if (!worker->SetParams(Settings)) return nullptr;
    worker->SetCrop(CropRectangle::Normalize(CropRect), CropEnable);
    return worker;
}

HRESULT CQorvelSimpleConverter::Start(VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    // Every unmet precondition returns S_OK with *pVal false; only a started worker sets it true.
    // Status is tested before the lock is taken.
    if (Status.load() != 0 || !Settings.AudioFormat || !Settings.VideoFormat || Settings.DestinationFileType == 0 ||
        Settings.SourceFile.empty() || Settings.DestinationFile.empty())
        return S_OK;
    std::lock_guard lock(Lock);
    std::unique_ptr<CBaseThread> worker;
    try {
        worker = CreateWorker();
    } catch (const std::bad_alloc&) {
        return S_OK;
    }
    // Worker is only replaced once the thread has started, so a failed Start leaves the object
    // idle.
    if (!worker || !worker->Start(ThreadPriority::Normal)) return S_OK;
    Worker = std::move(worker);
    ++RunNumber;
    FileSaveBegined = false;
    // Resetting to -1 makes the first values, zero included, be reported once each.
    LastProgress = LastSave = LastFileIndex = -1;
    Status = 1;
    *pVal = VARIANT_TRUE;
    return S_OK;
}

HRESULT CQorvelSimpleConverter::Stop()
{
    // Nothing to do while idle; the status test comes before the lock.
    if (Status.load() == 0) return S_OK;
    std::lock_guard lock(Lock);
    // The worker closes its destination on the way out; its thread tests its running flag
    // at least once per frame, so the join is short.
    auto worker = std::move(Worker);
    ++RunNumber;
    Status = 0;
    worker.reset();
    return S_OK;
}

void CQorvelSimpleConverter::Fire(DISPID event, int32_t value, uint64_t run)
{
    const std::vector<com::Variant> args{com::Variant(value)};
    for (const auto& sink : EventsPoint->sinks()) {
        // Tested before each sink, so a handler that stops or restarts the conversion ends this
        // event's delivery to the remaining sinks.
        if (!SameRun(run)) return;
        sink->Invoke(event, args, nullptr);
    }
}

HRESULT CQorvelSimpleConverter::_OnTimer()
{
    // A handler that calls back in gets nothing new: the outer step is still reporting.
    if (InTimerStep) return S_OK;
    std::lock_guard lock(Lock);
    if (!Worker) return S_OK;
    InTimerStep = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{InTimerStep};

    const uint64_t run = RunNumber;
    // Read before the values: once the flag is clear they are final, and the last of them is
    // still reported before OnStop.
    const bool ended = !Worker->IsRunning();
    const int32_t progress = Worker->GetProgress();
    // Each value is reported only when it grows. After every Fire a changed run ends the step,
    // because a handler may have stopped or restarted the conversion and Worker may then be empty
    // or a different thread.
    if (progress > LastProgress) {
        LastProgress = progress;
        Fire(ConverterEventId::OnProcess, progress, run);
        if (!SameRun(run)) return S_OK;
    }
    const int32_t saved = Worker->GetSavingProgress();
    const int32_t fileIndex = Worker->GetDestinationFileIndex();
    if (saved > LastSave) {
        // FileSaveBegined turns true with the first positive saving progress and stays so until
        // the next Start.
        FileSaveBegined = saved > 0;
        LastSave = saved;
        Fire(ConverterEventId::OnFileSave, saved, run);
        if (!SameRun(run)) return S_OK;
    }
    if (fileIndex > LastFileIndex) {
        LastFileIndex = fileIndex;
        Fire(ConverterEventId::OnNewDestinationFile, fileIndex, run);
        if (!SameRun(run)) return S_OK;
    }
    if (!ended) return S_OK;

    const int32_t error = Worker->GetError();
    if (error != 0) {
        Fire(ConverterEventId::OnError, error, run);
        if (!SameRun(run)) return S_OK;
    }
    // Idle before OnStop, so its handlers may start the next conversion. The thread has
    // cleared its flag as its last step: the join inside is immediate.
    auto finished = std::move(Worker);
    ++RunNumber;
    Status = 0;
    finished.reset();
    const std::vector<com::Variant> args{com::Variant(error)};
    // OnStop reaches all sinks with the worker's error, which is 0 when it ended without one, and
    // no run check applies here.
    for (const auto& sink : EventsPoint->sinks()) sink->Invoke(ConverterEventId::OnStop, args, nullptr);
    return S_OK;
}

HRESULT CQorvelSimpleConverter::FindConnectionPoint(REFIID iid, IConnectionPoint** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    IConnectionPoint* point = nullptr;
    // Only these two interfaces have connection points. The caller gets its own reference through
    // AddRef.
    if (iid == _IQorvelSimpleConverterEvents::iid) point = EventsPoint.get();
    else if (iid == IPropertyNotifySink::iid) point = PropertyNotifyPoint.get();
    else return CONNECT_E_NOCONNECTION;
    point->AddRef();
    *out = point;
    return S_OK;
}

HRESULT CQorvelSimpleConverter::GetClassInfo(IUnknown** typeInfo)
{
    // The output is cleared even though no class info is given.
    if (typeInfo) *typeInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CQorvelSimpleConverter::GetGUID(uint32_t kind, GUID* out)
{
    if (!out) return E_POINTER;
    // Only the default source dispatch kind is answered, with the events interface's IID.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *out = _IQorvelSimpleConverterEvents::iid;
    return S_OK;
}

}  // namespace qorvel::converter
