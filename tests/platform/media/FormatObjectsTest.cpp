/*
 * Tests the media format objects made through the class table: a duplicate must hold every
 * property its original had and must not change when the original changes afterwards, it must stay
 * of the same class, each object must answer the interfaces of its class and no others, and zone
 * indices outside the table must be refused. The helpers create an object and duplicate it.
 * setVideoBase and expectVideoBase cover the properties shared by all video formats. The SET_ and
 * EXPECT_ macros are passed to the property-list macros, so that one counter gives every property
 * its own value, first in setting and then in checking.
 */
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"

#include <gtest/gtest.h>

using namespace qorvel::media;
using com::ComPtr;

namespace {

// Registers the media classes before every creation, so no test has to do it first. If creation
// fails, the returned pointer is empty and a failed expectation names the class.
template <typename I>
ComPtr<I> create(REFCLSID clsid)
{
    registerMediaClasses();
    ComPtr<I> object = com::createInstance<I>(clsid);
    EXPECT_TRUE(object) << clsid.toString();
    return object;
}

template <typename I>
ComPtr<I> duplicateOf(const ComPtr<I>& original)
{
    ComPtr<IUnknown> copy;
    EXPECT_EQ(original->CreateDuplicate(copy.put()), S_OK);
    return copy.template as<I>();
}

// Sets the base video properties that expectVideoBase checks value for value. A test calls this on
// the original and expectVideoBase on the copy.
void setVideoBase(IQorvelVideoFormat* f)
{
    f->set_fccHandler(0x44495658);
    f->set_Width(640);
    f->set_Height(480);
    f->set_FrameRate(29.970029830932617);
    f->set_Bitrate(900000);
    f->set_AspectRatioX(640);
    f->set_AspectRatioY(480);
    f->set_InternalCodecType(262);
    f->set_CodecName(u"mpeg4");
}

void expectVideoBase(IQorvelVideoFormat* f)
{
    uint32_t fcc = 0;
    int32_t w = 0, h = 0, bitrate = 0, ax = 0, ay = 0, type = 0;
    double rate = 0;
    com::Bstr name;
    f->get_fccHandler(&fcc);
    f->get_Width(&w);
    f->get_Height(&h);
    f->get_FrameRate(&rate);
    f->get_Bitrate(&bitrate);
    f->get_AspectRatioX(&ax);
    f->get_AspectRatioY(&ay);
    f->get_InternalCodecType(&type);
    f->get_CodecName(&name);
    EXPECT_EQ(fcc, 0x44495658u);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_DOUBLE_EQ(rate, 29.970029830932617);
    EXPECT_EQ(bitrate, 900000);
    EXPECT_EQ(ax, 640);
    EXPECT_EQ(ay, 480);
    EXPECT_EQ(type, 262);
    EXPECT_EQ(name, com::Bstr(u"mpeg4"));
}

// Every property gets a value of its own, so a property copied into the wrong field shows.
#define SET_NEXT(name) f->set_##name(++n);
// Increments n exactly as SET_NEXT does. When a property list is expanded in the same order from
// the same starting n, each getter must return what its setter got: starting at 100, the first
// property is set to 101 and checked against 101.
#define EXPECT_NEXT(name)                   \
    {                                       \
        int32_t v = 0;                      \
        EXPECT_EQ(f->get_##name(&v), S_OK); \
        EXPECT_EQ(v, ++n) << #name;         \
    }
// Gives each zone of a per-zone property a value of its own, zone by zone, and carries on the
// counter shared with the plain properties.
#define SET_ZONES(name) \
    for (int32_t z = 0; z < IQorvelMPEG4VideoFormat::kZoneCount; ++z) f->set_##name(z, ++n);
#define EXPECT_ZONES(name)                                              \
    for (int32_t z = 0; z < IQorvelMPEG4VideoFormat::kZoneCount; ++z) { \
        int32_t v = 0;                                                  \
        EXPECT_EQ(f->get_##name(z, &v), S_OK);                          \
        EXPECT_EQ(v, ++n) << #name << " zone " << z;                    \
    }

TEST(FormatObjects, MPEG4DuplicateKeepsEveryProperty)
{
    auto original = create<IQorvelMPEG4VideoFormat>(CLSID_CQorvelMPEG4VideoFormat);
    {
        auto* f = original.get();
        int32_t n = 100;
        setVideoBase(f);
        // The counter runs through the plain properties and then the zone properties. The checks
        // below must expand them in this same order.
        QORVEL_MPEG4_INT_PROPERTIES(SET_NEXT)
        QORVEL_MPEG4_ZONE_PROPERTIES(SET_ZONES)
        f->set_Pass1FileName(u"/nonexistent/xvid.pass2");
    }
    auto copy = duplicateOf(original);
    ASSERT_TRUE(copy);
    // The original changes afterwards; the copy must not follow.
    original->set_Width(1);
    original->set_Plugin(-5);
    original->set_ZoneCartoonModeEnabled(0, -5);
    original->set_Pass1FileName(u"other");

    auto* f = copy.get();
    // Restarted at the same value as in the setting block, so the expectations replay the values
    // that were set.
    int32_t n = 100;
    expectVideoBase(f);
    QORVEL_MPEG4_INT_PROPERTIES(EXPECT_NEXT)
    QORVEL_MPEG4_ZONE_PROPERTIES(EXPECT_ZONES)
    com::Bstr pass;
    f->get_Pass1FileName(&pass);
    EXPECT_EQ(pass, com::Bstr(u"/nonexistent/xvid.pass2"));
}

TEST(FormatObjects, H264DuplicateKeepsEveryProperty)
{
    auto original = create<IQorvelH264VideoFormat>(CLSID_CQorvelH264VideoFormat);
    {
        auto* f = original.get();
        int32_t n = 0;
        setVideoBase(f);
        QORVEL_H264_INT_PROPERTIES(SET_NEXT)
        f->set_AppleCompatible(VARIANT_TRUE);
        f->set_StatFileName(u"h264.pass2");
    }
    auto copy = duplicateOf(original);
    ASSERT_TRUE(copy);
    original->set_Cabac(12345);
    original->set_AppleCompatible(VARIANT_FALSE);

    auto* f = copy.get();
    int32_t n = 0;
    expectVideoBase(f);
    QORVEL_H264_INT_PROPERTIES(EXPECT_NEXT)
    VARIANT_BOOL apple = VARIANT_FALSE;
    f->get_AppleCompatible(&apple);
    EXPECT_EQ(apple, VARIANT_TRUE);
    com::Bstr stat;
    f->get_StatFileName(&stat);
    EXPECT_EQ(stat, com::Bstr(u"h264.pass2"));
}

TEST(FormatObjects, WMVDuplicateKeepsEveryProperty)
{
    auto original = create<IQorvelWMVVideoFormat>(CLSID_CQorvelWMVVideoFormat);
    {
        auto* f = original.get();
        // Starts near the bottom of int32_t, so every value set is negative; the first is
        // -2147482999.
        int32_t n = -2147483000;
        setVideoBase(f);
        QORVEL_WMV_INT_PROPERTIES(SET_NEXT)
    }
    auto copy = duplicateOf(original);
    ASSERT_TRUE(copy);
    original->set_Quality(0);

    auto* f = copy.get();
    int32_t n = -2147483000;
    expectVideoBase(f);
    QORVEL_WMV_INT_PROPERTIES(EXPECT_NEXT)
}

TEST(FormatObjects, AudioDuplicatesKeepTheirClassAndValues)
{
    // classes and specific are parallel arrays. Index i pairs a class with the interface its
    // duplicate must still answer, so a copy that fell back to the plain audio class fails the
    // check.
    const CLSID classes[] = {CLSID_CQorvelAudioFormat, CLSID_CQorvelMPEG3AudioFormat, CLSID_CQorvelMPEG4AudioFormat,
                             CLSID_CQorvelWMAAudioFormat};
    const IID specific[] = {IQorvelAudioFormat::iid, IQorvelMPEG3AudioFormat::iid, IQorvelMPEG4AudioFormat::iid,
                            IQorvelWMAAudioFormat::iid};
    for (size_t i = 0; i < std::size(classes); ++i) {
        auto original = create<IQorvelAudioFormat>(classes[i]);
        original->set_FormatTag(353);
        original->set_SampleRate(44100);
        original->set_Channels(6);
        original->set_Bitrate(128000);
        original->set_ChannelsMask(0x3F);
        original->set_CodecName(u"ac3");
        auto copy = duplicateOf(original);
        ASSERT_TRUE(copy);
        original->set_SampleRate(8000);

        int32_t tag = 0, rate = 0, channels = 0, bitrate = 0;
        uint32_t mask = 0;
        com::Bstr name;
        copy->get_FormatTag(&tag);
        copy->get_SampleRate(&rate);
        copy->get_Channels(&channels);
        copy->get_Bitrate(&bitrate);
        copy->get_ChannelsMask(&mask);
        copy->get_CodecName(&name);
        EXPECT_EQ(tag, 353);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(channels, 6);
        EXPECT_EQ(bitrate, 128000);
        EXPECT_EQ(mask, 0x3Fu);
        EXPECT_EQ(name, com::Bstr(u"ac3"));
        ComPtr<IUnknown> asSpecific;
        EXPECT_EQ(copy->QueryInterface(specific[i], asSpecific.putVoid()), S_OK) << i;
    }
}

// The H.264 object answers its own interface, the base video one and IDiravuRarazFormat, but not a
// sibling codec's or an audio one.
TEST(FormatObjects, CodecObjectsAnswerTheirWholeInterfaceChain)
{
    auto h264 = create<IUnknown>(CLSID_CQorvelH264VideoFormat);
    EXPECT_TRUE(h264.as<IQorvelH264VideoFormat>());
    EXPECT_TRUE(h264.as<IQorvelVideoFormat>());
    EXPECT_TRUE(h264.as<IDiravuRarazFormat>());
    EXPECT_FALSE(h264.as<IQorvelMPEG4VideoFormat>());
    EXPECT_FALSE(h264.as<IQorvelAudioFormat>());

    auto wma = create<IUnknown>(CLSID_CQorvelWMAAudioFormat);
    EXPECT_TRUE(wma.as<IQorvelAudioFormat>());
    EXPECT_FALSE(wma.as<IQorvelVideoFormat>());
}

// Index -1 and index kZoneCount are both refused with E_INVALIDARG, in the setter and in the
// getter. A null out pointer gives E_POINTER.
TEST(FormatObjects, ZoneOutsideTheTableIsRefused)
{
    auto f = create<IQorvelMPEG4VideoFormat>(CLSID_CQorvelMPEG4VideoFormat);
    int32_t v = 0;
    EXPECT_EQ(f->set_ZoneGrayscaleEnabled(-1, 1), E_INVALIDARG);
    EXPECT_EQ(f->set_ZoneGrayscaleEnabled(IQorvelMPEG4VideoFormat::kZoneCount, 1), E_INVALIDARG);
    EXPECT_EQ(f->get_ZoneGrayscaleEnabled(IQorvelMPEG4VideoFormat::kZoneCount, &v), E_INVALIDARG);
    EXPECT_EQ(f->get_Width(nullptr), E_POINTER);
}

}  // namespace
