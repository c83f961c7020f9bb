/*
 * FakeConverter takes the converter class's place while a ScopedFakeConverter is alive. The scope
 * owns one FakeConverterState and registers a class override, so each converter the code under
 * test creates is a new FakeConverter holding that same state. Tests write status and
 * statusAfterStop to steer what the window reads, and read calls and temporaryFolder to see what
 * it did. The scope is made before the window, because the window creates its converter in its
 * constructor. Among the getters only get_Status writes its output; the others return S_OK and
 * leave it as it was.
 */
#pragma once

// A converter that only answers: its status is what the test sets, Stop sets the status the
// test chose for afterwards, and every call is counted by name.
#include "converter/QorvelConverterInterfaces.h"
#include "platform/com/ClassTable.h"
#include "platform/com/Unknown.h"

#include <map>
#include <memory>
#include <string>

namespace wizardtest {

struct FakeConverterState {
    // get_Status reports this value until Stop replaces it with statusAfterStop.
    int32_t status = 0;
    // Stop copies this into status. A value of 0 lets a window that polls after Stop see the
    // converter stopped; a value of 1 keeps it reporting the same status as before.
    int32_t statusAfterStop = 0;
    // Calls are keyed by name. operator[] makes a name that never came read as 0, so a test can
    // ask for the count of any call, though that read adds the key.
    std::map<std::string, int> calls;
    std::string temporaryFolder;
};

class FakeConverter : public com::ComObject<IQorvelSimpleConverter> {
public:
    explicit FakeConverter(std::shared_ptr<FakeConverterState> state) : s_(std::move(state)) {}

    HRESULT Invoke(DISPID, const std::vector<com::Variant>&, com::Variant*) override { return E_NOTIMPL; }
    // The comma expression counts first, then writes the status, then yields S_OK.
    HRESULT get_Status(int32_t* v) override { return count("Status"), *v = s_->status, S_OK; }
    HRESULT get_TemporaryFolder(com::Bstr*) override { return S_OK; }
    HRESULT put_TemporaryFolder(const com::Bstr& v) override
    {
        s_->temporaryFolder = v.toUtf8();
        return count("TemporaryFolder");
    }
    HRESULT get_OneThread(VARIANT_BOOL*) override { return S_OK; }
    HRESULT put_OneThread(VARIANT_BOOL) override { return count("OneThread"); }
    HRESULT get_SourceFile(com::Bstr*) override { return S_OK; }
    HRESULT put_SourceFile(const com::Bstr&) override { return count("SourceFile"); }
    HRESULT get_SourceFileBeginTime(double*) override { return S_OK; }
    HRESULT put_SourceFileBeginTime(double) override { return count("SourceFileBeginTime"); }
    HRESULT get_SourceFileEndTime(double*) override { return S_OK; }
    HRESULT put_SourceFileEndTime(double) override { return count("SourceFileEndTime"); }
    HRESULT get_SourceFileAudioStream(int32_t*) override { return S_OK; }
    HRESULT put_SourceFileAudioStream(int32_t) override { return count("SourceFileAudioStream"); }
    HRESULT get_DestinationFile(com::Bstr*) override { return S_OK; }
    HRESULT put_DestinationFile(const com::Bstr&) override { return count("DestinationFile"); }
    HRESULT get_DestinationFileType(int32_t*) override { return S_OK; }
    HRESULT put_DestinationFileType(int32_t) override { return count("DestinationFileType"); }
    HRESULT get_DestinationFileMaxSize(int32_t*) override { return S_OK; }
    HRESULT put_DestinationFileMaxSize(int32_t) override { return count("DestinationFileMaxSize"); }
    HRESULT get_VideoFormat(IUnknown**) override { return S_OK; }
    HRESULT put_VideoFormat(IUnknown*) override { return count("VideoFormat"); }
    HRESULT get_AudioFormat(IUnknown**) override { return S_OK; }
    HRESULT put_AudioFormat(IUnknown*) override { return count("AudioFormat"); }
    HRESULT Start(VARIANT_BOOL* ok) override
    {
        if (ok) *ok = VARIANT_TRUE;
        return count("Start");
    }
    HRESULT Stop() override
    {
        // Status changes before the count, so anything polling after Stop sees the new value at
        // once.
        s_->status = s_->statusAfterStop;
        return count("Stop");
    }
    HRESULT get_FileSaveBegined(VARIANT_BOOL*) override { return S_OK; }
    HRESULT SetAdditionalParam(const com::Bstr& name, const com::Variant&) override
    {
        // The parameter's name joins the key, as in "SetAdditionalParam FileMaxSizeInKB", so each
        // parameter is counted apart; its value is dropped.
        return count("SetAdditionalParam " + name.toUtf8());
    }
    HRESULT GetAdditionalParam(const com::Bstr&, com::Variant*) override { return S_OK; }
    HRESULT _OnTimer() override { return S_OK; }

private:
    // Always returns S_OK, which is what every counting put and method hands back.
    HRESULT count(const std::string& name)
    {
        ++s_->calls[name];
        return S_OK;
    }
    std::shared_ptr<FakeConverterState> s_;
};

// Stands the fake in for the converter class while the object lives.
struct ScopedFakeConverter {
    std::shared_ptr<FakeConverterState> state = std::make_shared<FakeConverterState>();
    // Declared after state, so it is built after it (members start in declaration order) and the
    // lambda copies a pointer that is already set; the override lasts as long as this object.
    com::ScopedClassOverride override_{qorvel::converter::CLSID_CQorvelSimpleConverter,
                                       [s = state](REFIID iid, void** out) -> HRESULT {
                                           // Each creation makes a fresh object on the shared
                                           // state; QueryInterface gives the caller its reference
                                           // for the asked iid.
                                           com::ComPtr<FakeConverter> object(new FakeConverter(s));
                                           return object->QueryInterface(iid, out);
                                       }};
};

}  // namespace wizardtest
