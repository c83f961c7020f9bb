/*
 * Moves codec settings held in a variant of H.264, MPEG-4 and WMV value structs between three
 * forms: a COM format object, name/value text pairs, and single named edits. X-macro lists build
 * tables in which each integer property appears once, with its name, a member pointer and its
 * setter. ApplyTo, Settings and Set all walk those tables, so the three stay in step. MPEG-4 zone
 * properties hold one value per zone and use keys of the form "name:zone". Flags and file names
 * are handled by hand outside the tables.
 */
#include "wizard/run/CodecValues.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FormatInterfaces.h"

#include <charconv>

namespace codecvalues {

namespace media = qorvel::media;

namespace {

// Each property once: its name, its field in the values and its setter on the object.
template <typename V, typename I>
struct IntProperty {
    const char* name;
    // A member pointer lets one table entry both read and write the same field of any values
    // object.
    int32_t V::*field;
    HRESULT (I::*set)(int32_t);
};
template <typename V, typename I>
struct ZoneProperty {
    const char* name;
    std::array<int32_t, V::kZones> V::*field;
    HRESULT (I::*set)(int32_t, int32_t);
};

// Each listed name becomes its string, its field and its set_<name> method, so every name in a
// list must exist as both a field and a setter.
#define CODEC_H264(name) {#name, &media::H264VideoValues::name, &IQorvelH264VideoFormat::set_##name},
#define CODEC_MPEG4(name) {#name, &media::MPEG4VideoValues::name, &IQorvelMPEG4VideoFormat::set_##name},
#define CODEC_WMV(name) {#name, &media::WMVVideoValues::name, &IQorvelWMVVideoFormat::set_##name},
const IntProperty<media::H264VideoValues, IQorvelH264VideoFormat> kH264[] = {QORVEL_H264_INT_PROPERTIES(CODEC_H264)};
const IntProperty<media::MPEG4VideoValues, IQorvelMPEG4VideoFormat> kMpeg4[] = {
    QORVEL_MPEG4_INT_PROPERTIES(CODEC_MPEG4)};
const ZoneProperty<media::MPEG4VideoValues, IQorvelMPEG4VideoFormat> kMpeg4Zones[] = {
    QORVEL_MPEG4_ZONE_PROPERTIES(CODEC_MPEG4)};
const IntProperty<media::WMVVideoValues, IQorvelWMVVideoFormat> kWmv[] = {QORVEL_WMV_INT_PROPERTIES(CODEC_WMV)};
#undef CODEC_H264
#undef CODEC_MPEG4
#undef CODEC_WMV

// The whole text must be one decimal int32: "-5" gives true, while "5 ", "+5", "" and out-of-range
// text give false. For "12x", from_chars still stores 12 in out before false is returned.
bool number(const std::string& text, int32_t& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

template <typename V, typename I, size_t N>
void applyInts(const V& values, I& format, const IntProperty<V, I> (&table)[N])
{
    // Setters run in table order, and the HRESULT of each is ignored.
    for (const auto& p : table) (format.*p.set)(values.*p.field);
}

template <typename V, typename I, size_t N>
void listInts(const V& values, const IntProperty<V, I> (&table)[N],
              std::vector<std::pair<std::string, std::string>>& out)
{
    for (const auto& p : table) out.emplace_back(p.name, std::to_string(values.*p.field));
}

template <typename V, typename I, size_t N>
bool setInt(V& values, const IntProperty<V, I> (&table)[N], const std::string& name, const std::string& text)
{
    for (const auto& p : table)
        if (name == p.name) return number(text, values.*p.field);
    return false;
}

}  // namespace

HRESULT ApplyTo(const VideoCodecValues& values, IUnknown* unknown)
{
    com::ComPtr<IUnknown> format(unknown);
    if (const auto* h = std::get_if<media::H264VideoValues>(&values)) {
        auto object = format.as<IQorvelH264VideoFormat>();
        // An object without the interface the variant calls for gets E_NOINTERFACE before any
        // setter runs.
        if (!object) return E_NOINTERFACE;
        applyInts(*h, *object, kH264);
        object->set_AppleCompatible(h->AppleCompatible);
        object->set_StatFileName(h->StatFileName);
    } else if (const auto* m = std::get_if<media::MPEG4VideoValues>(&values)) {
        auto object = format.as<IQorvelMPEG4VideoFormat>();
        if (!object) return E_NOINTERFACE;
        applyInts(*m, *object, kMpeg4);
        // Every zone from 0 to kZones-1 of each zone property is sent as its own (zone, value)
        // call.
        for (const auto& p : kMpeg4Zones)
            for (int32_t zone = 0; zone < media::MPEG4VideoValues::kZones; ++zone)
                ((*object).*p.set)(zone, ((*m).*p.field)[size_t(zone)]);
        object->set_Pass1FileName(m->Pass1FileName);
    } else {
        auto object = format.as<IQorvelWMVVideoFormat>();
        if (!object) return E_NOINTERFACE;
        applyInts(std::get<media::WMVVideoValues>(values), *object, kWmv);
    }
    return S_OK;
}

std::vector<std::pair<std::string, std::string>> Settings(const VideoCodecValues& values)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (const auto* h = std::get_if<media::H264VideoValues>(&values)) {
        listInts(*h, kH264, out);
        out.emplace_back("AppleCompatible", h->AppleCompatible ? "1" : "0");
        // File names are listed only when their converted text is not empty.
        if (!BstrToAnsi(h->StatFileName).empty()) out.emplace_back("StatFileName", BstrToAnsi(h->StatFileName));
    } else if (const auto* m = std::get_if<media::MPEG4VideoValues>(&values)) {
        listInts(*m, kMpeg4, out);
        for (const auto& p : kMpeg4Zones)
            for (int32_t zone = 0; zone < media::MPEG4VideoValues::kZones; ++zone)
                out.emplace_back(std::string(p.name) + ":" + std::to_string(zone),
                                 std::to_string(((*m).*p.field)[size_t(zone)]));
        if (!BstrToAnsi(m->Pass1FileName).empty()) out.emplace_back("Pass1FileName", BstrToAnsi(m->Pass1FileName));
    } else {
        listInts(std::get<media::WMVVideoValues>(values), kWmv, out);
    }
    return out;
}

bool Set(VideoCodecValues& values, const std::string& name, const std::string& value)
{
    if (auto* h = std::get_if<media::H264VideoValues>(&values)) {
        // The comma expression assigns and then returns true, so any text is accepted as a file
        // name.
        if (name == "StatFileName") return h->StatFileName = AnsiToBstr(value), true;
        if (name == "AppleCompatible") {
            int32_t flag = 0;
            if (!number(value, flag)) return false;
            // Any nonzero number counts as true, so "2" gives VARIANT_TRUE.
            h->AppleCompatible = flag ? VARIANT_TRUE : VARIANT_FALSE;
            return true;
        }
        return setInt(*h, kH264, name, value);
    }
    if (auto* m = std::get_if<media::MPEG4VideoValues>(&values)) {
        if (name == "Pass1FileName") return m->Pass1FileName = AnsiToBstr(value), true;
        const auto colon = name.find(':');
        // A name without a colon is a plain integer property; a name with one is a zone key.
        if (colon == std::string::npos) return setInt(*m, kMpeg4, name, value);
        int32_t zone = 0;
        // The zone must parse and lie in 0..kZones-1, so "P:-1" and "P:x" are rejected.
        if (!number(name.substr(colon + 1), zone) || zone < 0 || zone >= media::MPEG4VideoValues::kZones) return false;
        for (const auto& p : kMpeg4Zones)
            if (name.compare(0, colon, p.name) == 0 && std::char_traits<char>::length(p.name) == colon)
                return number(value, ((*m).*p.field)[size_t(zone)]);
        return false;
    }
    return setInt(std::get<media::WMVVideoValues>(values), kWmv, name, value);
}

}  // namespace codecvalues
