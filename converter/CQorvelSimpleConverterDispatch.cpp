// IDispatch::Invoke of the converter object: late-bound access to every member by number.
#include "converter/CQorvelSimpleConverter.h"

namespace qorvel::converter {

namespace {

// A property read into a variant, or written from the first argument.
template <typename T, typename Getter, typename Setter>
HRESULT property(const std::vector<com::Variant>& args, com::Variant* result, Getter get, Setter put)
{
    // Any argument makes this a put, which uses only the first argument and ignores the rest; with
    // none it is a get.
    if (!args.empty()) return put(args[0]);
    T value{};
    HRESULT hr = get(&value);
    // The result is written only on success, so a failing getter leaves the caller's variant as it
    // was; a null result still runs the getter and drops the value.
    if (SUCCEEDED(hr) && result) *result = com::Variant(value);
    return hr;
}

// A variant that holds no string becomes an empty Bstr rather than an error, so a number put into
// a string property reaches the setter as an empty string.
com::Bstr stringOf(const com::Variant& v) { return v.string() ? *v.string() : com::Bstr(); }

}  // namespace

HRESULT CQorvelSimpleConverter::Invoke(DISPID member, const std::vector<com::Variant>& args, com::Variant* result)
{
    namespace Id = ConverterDispId;
    // Read-only members answer any argument with DISP_E_MEMBERNOTFOUND, so an attempted put looks
    // like an unknown member.
    auto readOnly = [&](auto get) -> HRESULT {
        if (!args.empty()) return DISP_E_MEMBERNOTFOUND;
        return get();
    };
    switch (member) {
        case Id::Status:
            return readOnly([&] {
                int32_t v = 0;
                HRESULT hr = get_Status(&v);
                // Unlike property(), this writes the result whatever the getter returned, so a
                // failed read still yields 0.
                if (result) *result = com::Variant(v);
                return hr;
            });
        case Id::FileSaveBegined:
            return readOnly([&] {
                VARIANT_BOOL v = VARIANT_FALSE;
                HRESULT hr = get_FileSaveBegined(&v);
                // The variant carries a C++ bool; any nonzero VARIANT_BOOL counts as true.
                if (result) *result = com::Variant(v != 0);
                return hr;
            });
        case Id::TemporaryFolder:
            return property<com::Bstr>(
                args, result, [&](com::Bstr* v) { return get_TemporaryFolder(v); },
                [&](const com::Variant& v) { return put_TemporaryFolder(stringOf(v)); });
        case Id::OneThread:
            return property<bool>(
                args, result,
                [&](bool* v) {
                    // OneThread travels as a bool through property(), so a read gives a bool
                    // variant rather than a VARIANT_BOOL.
                    VARIANT_BOOL b = VARIANT_FALSE;
                    HRESULT hr = get_OneThread(&b);
                    *v = b != 0;
                    return hr;
                },
                [&](const com::Variant& v) { return put_OneThread(v.toVariantBool()); });
        case Id::SourceFile:
            return property<com::Bstr>(
                args, result, [&](com::Bstr* v) { return get_SourceFile(v); },
                [&](const com::Variant& v) { return put_SourceFile(stringOf(v)); });
        case Id::SourceFileBeginTime:
            return property<double>(
                args, result, [&](double* v) { return get_SourceFileBeginTime(v); },
                [&](const com::Variant& v) { return put_SourceFileBeginTime(v.toDouble()); });
        case Id::SourceFileEndTime:
            return property<double>(
                args, result, [&](double* v) { return get_SourceFileEndTime(v); },
                [&](const com::Variant& v) { return put_SourceFileEndTime(v.toDouble()); });
        case Id::SourceFileAudioStream:
            return property<int32_t>(
                args, result, [&](int32_t* v) { return get_SourceFileAudioStream(v); },
                [&](const com::Variant& v) { return put_SourceFileAudioStream(v.toInt()); });
        case Id::DestinationFile:
            return property<com::Bstr>(
                args, result, [&](com::Bstr* v) { return get_DestinationFile(v); },
                [&](const com::Variant& v) { return put_DestinationFile(stringOf(v)); });
        case Id::DestinationFileType:
            return property<int32_t>(
                args, result, [&](int32_t* v) { return get_DestinationFileType(v); },
                [&](const com::Variant& v) { return put_DestinationFileType(v.toInt()); });
        case Id::DestinationFileMaxSize:
            return property<int32_t>(
                args, result, [&](int32_t* v) { return get_DestinationFileMaxSize(v); },
                [&](const com::Variant& v) { return put_DestinationFileMaxSize(v.toInt()); });
        case Id::VideoFormat:
        case Id::AudioFormat: {
            // Both format members share one path: only the getter or setter chosen differs.
            const bool video = member == Id::VideoFormat;
            if (!args.empty()) {
                // The argument's object pointer is held in `object` for the length of the put
                // call.
                auto object = args[0].unknown();
                return video ? put_VideoFormat(object.get()) : put_AudioFormat(object.get());
            }
            com::ComPtr<IUnknown> object;
            HRESULT hr = video ? get_VideoFormat(object.put()) : get_AudioFormat(object.put());
            // A null format is returned as an empty variant, not as a variant holding a null
            // object.
            if (result) *result = object ? com::Variant(object) : com::Variant();
            return hr;
        }
        case Id::Start: {
            VARIANT_BOOL started = VARIANT_FALSE;
            // Any arguments are ignored; the result tells whether the conversion started and is
            // written even when Start fails.
            HRESULT hr = Start(&started);
            if (result) *result = com::Variant(started != 0);
            return hr;
        }
        case Id::Stop: return Stop();
        case Id::SetAdditionalParam:
            // Fewer than two arguments are refused; any beyond the second are ignored.
            if (args.size() < 2) return E_INVALIDARG;
            return SetAdditionalParam(stringOf(args[0]), args[1]);
        case Id::GetAdditionalParam:
            if (args.empty()) return E_INVALIDARG;
            // The result is handed straight through, so GetAdditionalParam fills the caller's
            // variant itself.
            return GetAdditionalParam(stringOf(args[0]), result);
        // Runs the same step the timer runs, so a late-bound caller can drive events by hand.
        case Id::OnTimer: return _OnTimer();
        // Any number not listed here, including unknown ones, is reported as a missing member.
        default: return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace qorvel::converter
