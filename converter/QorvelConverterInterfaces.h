#pragma once

// The converter's COM-like interface as its clients see it: the class to create, the
// converter interface with its member numbers, and the event interface its sinks answer.

#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace qorvel::converter {

constexpr CLSID CLSID_CQorvelSimpleConverter = "{8C3E45CA-8E12-4CD0-B7B7-140E01638C2A}"_guid;
// The library's identifier, also its AppID.
constexpr GUID LIBID_QorvelConverter = "{E66A845A-B30C-47B9-9980-6A5D10A43EDE}"_guid;

// Member numbers of IQorvelSimpleConverter, for IDispatch::Invoke.
namespace ConverterDispId {
constexpr DISPID Status = 10;
constexpr DISPID TemporaryFolder = 20;
constexpr DISPID OneThread = 30;
constexpr DISPID SourceFile = 100;
constexpr DISPID SourceFileBeginTime = 150;
constexpr DISPID SourceFileEndTime = 160;
constexpr DISPID SourceFileAudioStream = 170;
constexpr DISPID DestinationFile = 200;
constexpr DISPID DestinationFileType = 210;
constexpr DISPID DestinationFileMaxSize = 220;
constexpr DISPID VideoFormat = 250;
constexpr DISPID AudioFormat = 260;
constexpr DISPID Start = 300;
constexpr DISPID Stop = 310;
constexpr DISPID FileSaveBegined = 320;
constexpr DISPID SetAdditionalParam = 1000;
constexpr DISPID GetAdditionalParam = 1001;
constexpr DISPID OnTimer = 10000;
}  // namespace ConverterDispId

// Member numbers of _IQorvelSimpleConverterEvents; each event carries one 32-bit integer.
namespace ConverterEventId {
constexpr DISPID OnProcess = 10;             // conversion progress, 0..10000
constexpr DISPID OnError = 20;               // error code, just before OnStop
constexpr DISPID OnStop = 30;                // the conversion ended by itself; 0 is success
constexpr DISPID OnFileSave = 40;            // saving progress, 0..10000
constexpr DISPID OnNewDestinationFile = 50;  // index of the destination file now written
}  // namespace ConverterEventId

}  // namespace qorvel::converter

// Dual: every member is also reachable through IDispatch::Invoke with its number. Through
// Invoke a property is read when no argument is given and written with one.
struct IQorvelSimpleConverter : IDispatch {
    static constexpr IID iid = "{61DF650D-F6D1-4C50-ADF5-3739DF6A3ACB}"_guid;
    using Base = IDispatch;

    virtual HRESULT get_Status(int32_t* pVal) = 0;
    virtual HRESULT get_TemporaryFolder(com::Bstr* pVal) = 0;
    virtual HRESULT put_TemporaryFolder(const com::Bstr& value) = 0;
    virtual HRESULT get_OneThread(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT put_OneThread(VARIANT_BOOL value) = 0;
    virtual HRESULT get_SourceFile(com::Bstr* pVal) = 0;
    virtual HRESULT put_SourceFile(const com::Bstr& value) = 0;
    virtual HRESULT get_SourceFileBeginTime(double* pVal) = 0;
    // Source ms; a begin below 0 (or not a number) is refused with E_INVALIDARG and the one held
    // kept.
    virtual HRESULT put_SourceFileBeginTime(double value) = 0;
    virtual HRESULT get_SourceFileEndTime(double* pVal) = 0;
    virtual HRESULT put_SourceFileEndTime(double value) = 0;
    virtual HRESULT get_SourceFileAudioStream(int32_t* pVal) = 0;
    virtual HRESULT put_SourceFileAudioStream(int32_t value) = 0;
    virtual HRESULT get_DestinationFile(com::Bstr* pVal) = 0;
    virtual HRESULT put_DestinationFile(const com::Bstr& value) = 0;
    virtual HRESULT get_DestinationFileType(int32_t* pVal) = 0;
    virtual HRESULT put_DestinationFileType(int32_t value) = 0;
    virtual HRESULT get_DestinationFileMaxSize(int32_t* pVal) = 0;
    virtual HRESULT put_DestinationFileMaxSize(int32_t value) = 0;
    virtual HRESULT get_VideoFormat(IUnknown** pVal) = 0;
    virtual HRESULT put_VideoFormat(IUnknown* value) = 0;
    virtual HRESULT get_AudioFormat(IUnknown** pVal) = 0;
    virtual HRESULT put_AudioFormat(IUnknown* value) = 0;
    virtual HRESULT Start(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT get_FileSaveBegined(VARIANT_BOOL* pVal) = 0;
    virtual HRESULT SetAdditionalParam(const com::Bstr& ParamName, const com::Variant& ParamValue) = 0;
    virtual HRESULT GetAdditionalParam(const com::Bstr& ParamName, com::Variant* ParamValue) = 0;
    // The timer step; the object's own timer calls it.
    virtual HRESULT _OnTimer() = 0;

protected:
    ~IQorvelSimpleConverter() = default;
};

// The events, fired through Invoke with the numbers of ConverterEventId.
struct _IQorvelSimpleConverterEvents : IDispatch {
    static constexpr IID iid = "{BCB3C989-FF22-4BD2-AE6E-3ECC07C9F9BF}"_guid;
    using Base = IDispatch;

protected:
    ~_IQorvelSimpleConverterEvents() = default;
};

// The property-change connection point every control-like object offers; the converter never
// fires it.
struct IPropertyNotifySink : IUnknown {
    static constexpr IID iid = "{9BFBBC02-EFF1-101A-84ED-00AA00A3B9DB}"_guid;
    using Base = IUnknown;

    virtual HRESULT OnChanged(DISPID member) = 0;
    virtual HRESULT OnRequestEdit(DISPID member) = 0;

protected:
    ~IPropertyNotifySink() = default;
};

// How a client finds the event interface of an object without a type library.
struct IProvideClassInfo2 : IUnknown {
    static constexpr IID iid = "{A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}"_guid;
    using Base = IUnknown;
    static constexpr uint32_t GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

    // There is no type library here: E_NOTIMPL.
    virtual HRESULT GetClassInfo(IUnknown** typeInfo) = 0;
    virtual HRESULT GetGUID(uint32_t kind, GUID* out) = 0;

protected:
    ~IProvideClassInfo2() = default;
};
