/*
 * Each setter appends one string to calls, its property name and then its value, and returns S_OK.
 * Most getters return E_NOTIMPL: only get_Status is recorded, and get_FileSaveBegined reports
 * saveBegun unrecorded. Start and Stop drive status, and the format setters copy the fields of the
 * format object they are handed into public members, so a test can read exactly what the window
 * asked for. ScopedRecordingConverter owns one instance and hands that same instance to every
 * creation of the converter class while it lives.
 */
#pragma once

// A converter that records every call the window makes, in order, and fires events when the
// test says so. Registered in place of the real class for the life of a ScopedRecordingConverter.

#include "converter/QorvelConverterInterfaces.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/media/interfaces/FormatInterfaces.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingConverter : public com::ComObject<IQorvelSimpleConverter, IConnectionPointContainer> {
public:
    RecordingConverter() : events_(new com::ConnectionPoint<_IQorvelSimpleConverterEvents>()) {}

    std::vector<std::string> calls;
    int32_t status = 0;
    bool startResult = true;
    bool saveBegun = false;
    int32_t videoWidth = 0, videoHeight = 0, videoBitrate = 0;
    double videoFrameRate = 0;
    uint32_t videoFourcc = 0;
    int32_t audioTag = 0, audioBitrate = 0, audioRate = 0, audioChannels = 0;

    // Calls Invoke with the single integer argument on each sink advised on events_, ignoring what
    // the sink returns; with no sink advised nothing happens.
    void fire(DISPID event, int32_t value)
    {
        events_->forEachSink(
            [&](_IQorvelSimpleConverterEvents* sink) { sink->Invoke(event, {com::Variant(value)}, nullptr); });
    }
    // Clears only the call log, so a test can check the calls made after this point; status and
    // the captured format fields keep their values.
    void forget() { calls.clear(); }

    HRESULT Invoke(DISPID, const std::vector<com::Variant>&, com::Variant*) override { return E_NOTIMPL; }
    // The comma expression records the call, writes status out, then yields S_OK.
    HRESULT get_Status(int32_t* v) override { return record("Status"), *v = status, S_OK; }
    HRESULT get_TemporaryFolder(com::Bstr*) override { return E_NOTIMPL; }
    HRESULT put_TemporaryFolder(const com::Bstr&) override { return S_OK; }
    HRESULT get_OneThread(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_OneThread(VARIANT_BOOL v) override { return record("OneThread " + std::to_string(v ? 1 : 0)); }
    HRESULT get_SourceFile(com::Bstr*) override { return E_NOTIMPL; }
    HRESULT put_SourceFile(const com::Bstr& v) override { return record("SourceFile " + BstrToAnsi(v)); }
    HRESULT get_SourceFileBeginTime(double*) override { return E_NOTIMPL; }
    HRESULT put_SourceFileBeginTime(double v) override { return record("SourceFileBeginTime " + number(v)); }
    HRESULT get_SourceFileEndTime(double*) override { return E_NOTIMPL; }
    HRESULT put_SourceFileEndTime(double v) override { return record("SourceFileEndTime " + number(v)); }
    HRESULT get_SourceFileAudioStream(int32_t*) override { return E_NOTIMPL; }
    HRESULT put_SourceFileAudioStream(int32_t v) override
    {
        return record("SourceFileAudioStream " + std::to_string(v));
    }
    HRESULT get_DestinationFile(com::Bstr*) override { return E_NOTIMPL; }
    HRESULT put_DestinationFile(const com::Bstr& v) override { return record("DestinationFile " + BstrToAnsi(v)); }
    HRESULT get_DestinationFileType(int32_t*) override { return E_NOTIMPL; }
    HRESULT put_DestinationFileType(int32_t v) override { return record("DestinationFileType " + std::to_string(v)); }
    HRESULT get_DestinationFileMaxSize(int32_t*) override { return E_NOTIMPL; }
    HRESULT put_DestinationFileMaxSize(int32_t v) override
    {
        return record("DestinationFileMaxSize " + std::to_string(v));
    }
    HRESULT get_VideoFormat(IUnknown**) override { return E_NOTIMPL; }
    // Fields are read only when v supports IQorvelVideoFormat; a null or other object leaves the
    // previous values in place but is still recorded.
    HRESULT put_VideoFormat(IUnknown* v) override
    {
        com::ComPtr<IQorvelVideoFormat> f;
        if (v && SUCCEEDED(v->QueryInterface(IQorvelVideoFormat::iid, f.putVoid()))) {
            f->get_Width(&videoWidth);
            f->get_Height(&videoHeight);
            f->get_Bitrate(&videoBitrate);
            f->get_FrameRate(&videoFrameRate);
            f->get_fccHandler(&videoFourcc);
        }
        return record("VideoFormat");
    }
    HRESULT get_AudioFormat(IUnknown**) override { return E_NOTIMPL; }
    HRESULT put_AudioFormat(IUnknown* v) override
    {
        com::ComPtr<IQorvelAudioFormat> f;
        if (v && SUCCEEDED(v->QueryInterface(IQorvelAudioFormat::iid, f.putVoid()))) {
            f->get_FormatTag(&audioTag);
            f->get_Bitrate(&audioBitrate);
            f->get_SampleRate(&audioRate);
            f->get_Channels(&audioChannels);
        }
        return record("AudioFormat");
    }
    // A refused start leaves status as it was; status becomes 1 only when startResult holds, and
    // the call is recorded either way.
    HRESULT Start(VARIANT_BOOL* v) override
    {
        *v = startResult ? VARIANT_TRUE : VARIANT_FALSE;
        if (startResult) status = 1;
        return record("Start");
    }
    HRESULT Stop() override
    {
        status = 0;
        return record("Stop");
    }
    HRESULT get_FileSaveBegined(VARIANT_BOOL* v) override
    {
        return *v = saveBegun ? VARIANT_TRUE : VARIANT_FALSE, S_OK;
    }
    HRESULT SetAdditionalParam(const com::Bstr& name, const com::Variant& value) override
    {
        // The value is logged through toInt, so a fractional value appears cut to an integer.
        return record("SetAdditionalParam " + BstrToAnsi(name) + " " + std::to_string(value.toInt()));
    }
    HRESULT GetAdditionalParam(const com::Bstr&, com::Variant*) override { return E_NOTIMPL; }
    HRESULT _OnTimer() override { return S_OK; }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override
    {
        // Only the events interface has a connection point; any other iid gets
        // CONNECT_E_NOCONNECTION.
        if (iid != _IQorvelSimpleConverterEvents::iid) return CONNECT_E_NOCONNECTION;
        return events_->QueryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(out));
    }

private:
    HRESULT record(std::string call)
    {
        calls.push_back(std::move(call));
        return S_OK;
    }
    // std::to_string gives six decimals, so trailing zeros and then a bare point are stripped:
    // 805.4 becomes 805.400000, then 805.4; 2.0 becomes 2.000000, then 2., then 2; 0.0 ends as 0.
    // Digits past the sixth decimal are lost.
    static std::string number(double v)
    {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    // Created in the constructor and held by a counted pointer for the converter's whole life.
    com::ComPtr<com::ConnectionPoint<_IQorvelSimpleConverterEvents>> events_;
};

// Makes the next converter the window creates a recording one, and keeps it for the test.
class ScopedRecordingConverter {
public:
    // The lambda holds its own counted reference, so each creation of the converter class yields
    // this one instance through QueryInterface. converter_ is declared before override_, so it
    // exists when the lambda captures it, and the override is removed before converter_ is
    // released.
    ScopedRecordingConverter()
        : converter_(new RecordingConverter()),
          override_(qorvel::converter::CLSID_CQorvelSimpleConverter,
                    [c = converter_](REFIID iid, void** out) { return c->QueryInterface(iid, out); })
    {
    }
    RecordingConverter& operator*() const { return *converter_; }
    RecordingConverter* operator->() const { return converter_.get(); }

private:
    com::ComPtr<RecordingConverter> converter_;
    com::ScopedClassOverride override_;
};

}  // namespace testsupport
