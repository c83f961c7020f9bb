/*
 * Tests the scriptable converter object created through the class table inside a single-threaded
 * apartment. The fixture registers the converter classes and creates one instance. configure sets
 * every property Start requires for a single-thread run, and start and status wrap the calls that
 * report whether a run began and whether one is going. The tests cover Start's checks, puts
 * refused while a run goes, and named parameters. They also cover the size limit in bytes or
 * kilobytes, format duplication, non-ASCII paths, access through Invoke and the event connection
 * points.
 */
#include "ConverterTestSupport.h"
#include "FakeMedia.h"

#include "converter/ConverterClasses.h"
#include "platform/com/ClassTable.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace convertertest;
using qorvel::converter::CLSID_CQorvelSimpleConverter;
namespace DispId = qorvel::converter::ConverterDispId;

class ConverterObject : public ::testing::Test {
protected:
    ConverterObject()
    {
        // Registration comes first so the class identifier resolves when createInstance runs.
        qorvel::converter::registerConverterClasses();
        EXPECT_EQ(com::createInstance(CLSID_CQorvelSimpleConverter, converter), S_OK);
    }

    // Everything Start requires, for the single-thread conversion.
    void configure(IQorvelSimpleConverter* c)
    {
        EXPECT_EQ(c->put_SourceFile(AnsiToBstr("in.mpg")), S_OK);
        EXPECT_EQ(c->put_DestinationFile(AnsiToBstr("out.avi")), S_OK);
        EXPECT_EQ(c->put_DestinationFileType(1), S_OK);
        EXPECT_EQ(c->put_VideoFormat(makeVideoFormat().get()), S_OK);
        EXPECT_EQ(c->put_AudioFormat(makeAudioFormat().get()), S_OK);
        EXPECT_EQ(c->put_OneThread(VARIANT_TRUE), S_OK);
    }

    VARIANT_BOOL start()
    {
        VARIANT_BOOL started = VARIANT_FALSE;
        EXPECT_EQ(converter->Start(&started), S_OK);
        return started;
    }

    int32_t status()
    {
        int32_t s = -1;
        converter->get_Status(&s);
        return s;
    }

    // Members are built in declaration order and destroyed in reverse: the dispatcher exists
    // before the apartment takes it, and converter is released before the apartment closes.
    std::shared_ptr<com::ManualDispatcher> dispatcher_ = std::make_shared<com::ManualDispatcher>();
    com::ScopedApartment apartment_{dispatcher_};
    com::ComPtr<IQorvelSimpleConverter> converter;
};

TEST_F(ConverterObject, StartRefusesIncompleteSettings)
{
    // The held fake keeps a started run going until Stop, so a second Start can be tried against a
    // running converter.
    FakeSource slow;
    slow.holdVideoAt = 10;  // running until stopped
    FakeMedia media(slow);
    // The run with several threads makes its part files' folder inside the one it is given.
    testsupport::TempDir temporary;
    struct Case {
        const char* name;
        std::function<void(IQorvelSimpleConverter*)> change;
        VARIANT_BOOL started;
    } cases[] = {
        {"complete", [](IQorvelSimpleConverter*) {}, VARIANT_TRUE},
        {"no destination type", [](IQorvelSimpleConverter* c) { c->put_DestinationFileType(0); }, VARIANT_FALSE},
        {"no source", [](IQorvelSimpleConverter* c) { c->put_SourceFile(com::Bstr()); }, VARIANT_FALSE},
        {"no destination", [](IQorvelSimpleConverter* c) { c->put_DestinationFile(com::Bstr()); }, VARIANT_FALSE},
        {"no video format", [](IQorvelSimpleConverter* c) { c->put_VideoFormat(nullptr); }, VARIANT_FALSE},
        {"no audio format", [](IQorvelSimpleConverter* c) { c->put_AudioFormat(nullptr); }, VARIANT_FALSE},
        {"end before begin",
         [](IQorvelSimpleConverter* c) {
             c->put_SourceFileBeginTime(2000);
             c->put_SourceFileEndTime(1000);
         },
         VARIANT_FALSE},
        {"several threads without a temporary folder", [](IQorvelSimpleConverter* c) { c->put_OneThread(0); },
         VARIANT_FALSE},
        {"several threads with a temporary folder",
         [&temporary](IQorvelSimpleConverter* c) {
             c->put_OneThread(0);
             c->put_TemporaryFolder(AnsiToBstr(temporary.path().string() + "/"));
         },
         VARIANT_TRUE},
    };
    for (const auto& c : cases) {
        // A fresh instance per case, so a change from one case never carries into the next.
        com::ComPtr<IQorvelSimpleConverter> fresh;
        ASSERT_EQ(com::createInstance(CLSID_CQorvelSimpleConverter, fresh), S_OK);
        configure(fresh.get());
        c.change(fresh.get());
        VARIANT_BOOL started = VARIANT_FALSE;
        EXPECT_EQ(fresh->Start(&started), S_OK);
        EXPECT_EQ(started, c.started) << c.name;
        int32_t s = -1;
        fresh->get_Status(&s);
        // Status is 1 while a run goes and 0 otherwise.
        EXPECT_EQ(s, c.started ? 1 : 0) << c.name;
        if (started) {
            VARIANT_BOOL again = VARIANT_TRUE;
            fresh->Start(&again);
            EXPECT_EQ(again, VARIANT_FALSE) << "a running converter refuses Start";
            EXPECT_EQ(fresh->Stop(), S_OK);
            fresh->get_Status(&s);
            EXPECT_EQ(s, 0);
        }
    }
    // A null out-pointer is refused with E_POINTER.
    EXPECT_EQ(converter->Start(nullptr), E_POINTER);
}

// A range begins within the source: a begin before its start is a bad argument, refused by the
// property however it is reached, and the begin held stays.
TEST_F(ConverterObject, ABeginBeforeTheSourcesStartIsRefusedAsABadArgument)
{
    com::ComPtr<IDispatch> dispatch = converter.as<IDispatch>();
    ASSERT_TRUE(dispatch);
    // A valid begin is set first so each refused put can be seen to leave it at 1000.
    ASSERT_EQ(converter->put_SourceFileBeginTime(1000.0), S_OK);
    const struct {
        const char* name;
        double begin;
    } cases[] = {
        {"2 s before the start", -2000.0},
        {"a microsecond before the start", -0.001},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Even -0.001 ms below the start is refused, and so is NaN, which fails every comparison.
        // The put through Invoke must give the same answer as the direct call.
        EXPECT_EQ(converter->put_SourceFileBeginTime(c.begin), E_INVALIDARG);
        EXPECT_EQ(dispatch->Invoke(DispId::SourceFileBeginTime, {com::Variant(c.begin)}, nullptr), E_INVALIDARG);
        double held = 0.0;
        converter->get_SourceFileBeginTime(&held);
        EXPECT_EQ(held, 1000.0);
    }
    EXPECT_EQ(converter->put_SourceFileBeginTime(0.0), S_OK) << "the source's start itself";
}

TEST_F(ConverterObject, PutsAreRefusedWhileRunningAndNamedParametersWaitForTheNextStart)
{
    FakeSource slow;
    slow.holdVideoAt = 10;  // running until stopped
    FakeMedia media(slow);
    configure(converter.get());
    ASSERT_EQ(start(), VARIANT_TRUE);

    IQorvelSimpleConverter* c = converter.get();
    // S_FALSE from a put means the value was refused because a run is going; the getters below
    // show every held value unchanged.
    EXPECT_EQ(c->put_TemporaryFolder(AnsiToBstr("/x/")), S_FALSE);
    EXPECT_EQ(c->put_OneThread(VARIANT_FALSE), S_FALSE);
    EXPECT_EQ(c->put_SourceFile(AnsiToBstr("other.mpg")), S_FALSE);
    EXPECT_EQ(c->put_SourceFileBeginTime(5), S_FALSE);
    EXPECT_EQ(c->put_SourceFileEndTime(6), S_FALSE);
    EXPECT_EQ(c->put_SourceFileAudioStream(3), S_FALSE);
    EXPECT_EQ(c->put_DestinationFile(AnsiToBstr("other.avi")), S_FALSE);
    EXPECT_EQ(c->put_DestinationFileType(3), S_FALSE);
    EXPECT_EQ(c->put_DestinationFileMaxSize(10), S_FALSE);
    EXPECT_EQ(c->put_VideoFormat(nullptr), S_FALSE);
    EXPECT_EQ(c->put_AudioFormat(nullptr), S_FALSE);
    // Named parameters are accepted while running but take effect at the next Start.
    EXPECT_EQ(c->SetAdditionalParam(AnsiToBstr("VideoTrackNumber"), com::Variant(int32_t(2))), S_OK);

    com::Bstr text;
    c->get_SourceFile(&text);
    EXPECT_EQ(BstrToAnsi(text), "in.mpg");
    c->get_DestinationFile(&text);
    EXPECT_EQ(BstrToAnsi(text), "out.avi");
    c->get_TemporaryFolder(&text);
    EXPECT_EQ(BstrToAnsi(text), "");
    double begin = -1, end = 0;
    c->get_SourceFileBeginTime(&begin);
    c->get_SourceFileEndTime(&end);
    EXPECT_EQ(begin, 0.0);
    EXPECT_EQ(end, -1.0);
    int32_t value = -9;
    c->get_SourceFileAudioStream(&value);
    EXPECT_EQ(value, 0);
    c->get_DestinationFileType(&value);
    EXPECT_EQ(value, 1);
    c->get_DestinationFileMaxSize(&value);
    EXPECT_EQ(value, -1);
    VARIANT_BOOL one = 0;
    c->get_OneThread(&one);
    EXPECT_EQ(one, VARIANT_TRUE);
    com::ComPtr<IUnknown> format;
    c->get_VideoFormat(format.put());
    EXPECT_TRUE(format);

    // pumpUntil runs the dispatcher until the run has opened its reader, so the video track it
    // used can be checked.
    ASSERT_TRUE(pumpUntil(*dispatcher_, [&] { return media.readers().size() == 1; }));
    ASSERT_EQ(c->Stop(), S_OK);
    // 0, not 2: the first run began before VideoTrackNumber was set.
    EXPECT_EQ(media.readers().at(0).videoTrack, 0);
    ASSERT_EQ(start(), VARIANT_TRUE) << "a stopped converter starts again";
    ASSERT_TRUE(pumpUntil(*dispatcher_, [&] { return media.readers().size() == 2; }));
    ASSERT_EQ(c->Stop(), S_OK);
    EXPECT_EQ(media.readers().at(1).videoTrack, 2) << "the named parameter reached the next run";
}

// Exposes the stored settings.
class ProbedConverter : public ScriptedConverter {
public:
    using ScriptedConverter::ScriptedConverter;
    double maxSize() const { return GetSettings().MaxSize; }
};

TEST_F(ConverterObject, SizeLimitInBytesOrKilobytes)
{
    // stored is the settings' MaxSize in bytes, -1 for no limit; read is what the property returns
    // in the unit the FileMaxSizeInKB flag selects.
    struct Step {
        const char* action;  // "put" or "kb"
        int32_t value;
        double stored;
        int32_t read;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"default in bytes", {{"none", 0, -1, -1}}},
        {"default in kilobytes", {{"kb", 1, -1, 0}}},
        {"bytes", {{"put", 1000, 1000, 1000}}},
        {"kilobytes", {{"kb", 1, -1, 0}, {"put", 700, 700 * 1024.0, 700}}},
        {"bytes read in kilobytes", {{"put", 2047, 2047, 2047}, {"kb", 1, 2047, 1}}},
        {"kilobytes read in bytes", {{"kb", 1, -1, 0}, {"put", 1, 1024, 1}, {"kb", 0, 1024, 1024}}},
        {"negative kilobytes", {{"kb", 1, -1, 0}, {"put", -1, -1024, -1}}},
    };
    // The flag changes only the unit of later puts and reads, never the stored value. 700 with the
    // flag stores 700 * 1024. 2047 bytes read in kilobytes gives 1, and the default -1 reads as 0.
    // 1 kilobyte is stored as 1024 and reads back as 1024 once the flag is cleared, and -1
    // kilobytes stores -1024.
    for (const auto& c : cases) {
        com::ComPtr<ProbedConverter> probe(new ProbedConverter(dispatcher_, std::make_shared<Script>()));
        for (const auto& s : c.steps) {
            // A "none" step matches neither branch and only reads the defaults.
            const std::string action = s.action;
            if (action == "put") {
                EXPECT_EQ(probe->put_DestinationFileMaxSize(s.value), S_OK);
            } else if (action == "kb") {
                EXPECT_EQ(probe->SetAdditionalParam(AnsiToBstr("FileMaxSizeInKB"), com::Variant(s.value != 0)), S_OK);
            }
            int32_t read = -99;
            EXPECT_EQ(probe->get_DestinationFileMaxSize(&read), S_OK);
            EXPECT_EQ(read, s.read) << c.name;
            EXPECT_EQ(probe->maxSize(), s.stored) << c.name;
        }
    }
}

TEST_F(ConverterObject, NamedParametersAreCaseSensitiveAndOnlyTwoAreReadBack)
{
    IQorvelSimpleConverter* c = converter.get();
    // Names are matched with their case: the lower-case name is answered with S_OK but changes
    // nothing, so QTFileType still reads 0.
    EXPECT_EQ(c->SetAdditionalParam(AnsiToBstr("qtfiletype"), com::Variant(int32_t(51))), S_OK);
    com::Variant v;
    EXPECT_EQ(c->GetAdditionalParam(AnsiToBstr("QTFileType"), &v), S_OK);
    EXPECT_EQ(v, com::Variant(int32_t(0)));
    c->SetAdditionalParam(AnsiToBstr("QTFileType"), com::Variant(int32_t(51)));
    c->GetAdditionalParam(AnsiToBstr("QTFileType"), &v);
    EXPECT_EQ(v, com::Variant(int32_t(51)));

    // A boolean given as a number counts when it is not zero.
    c->SetAdditionalParam(AnsiToBstr("FileMaxSizeInKB"), com::Variant(int32_t(7)));
    c->GetAdditionalParam(AnsiToBstr("FileMaxSizeInKB"), &v);
    EXPECT_EQ(v, com::Variant(true));

    com::Variant untouched(3.5);
    c->SetAdditionalParam(AnsiToBstr("VideoTrackNumber"), com::Variant(int32_t(2)));
    // VideoTrackNumber is not read back: GetAdditionalParam answers S_OK and leaves the variant as
    // it was.
    EXPECT_EQ(c->GetAdditionalParam(AnsiToBstr("VideoTrackNumber"), &untouched), S_OK);
    EXPECT_EQ(untouched, com::Variant(3.5));
    // A null out-pointer and an unknown name are both answered with S_OK.
    EXPECT_EQ(c->GetAdditionalParam(AnsiToBstr("QTFileType"), nullptr), S_OK);
    EXPECT_EQ(c->SetAdditionalParam(AnsiToBstr("NoSuchParameter"), com::Variant()), S_OK);
}

TEST_F(ConverterObject, FormatsAreDuplicatedOnTheWayInAndOut)
{
    auto mine = makeVideoFormat(777000);
    ASSERT_EQ(converter->put_VideoFormat(mine.get()), S_OK);
    // Changing the caller's object after the put leaves the converter's copy at 777,000.
    mine.as<IQorvelVideoFormat>()->set_Bitrate(1);  // the converter keeps its own copy

    com::ComPtr<IUnknown> first, second;
    converter->get_VideoFormat(first.put());
    converter->get_VideoFormat(second.put());
    ASSERT_TRUE(first && second);
    // Each get hands out a new duplicate, so two reads give two different objects.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), mine.get());
    for (const auto& copy : {first, second}) {
        int32_t bitrate = 0;
        copy.as<IQorvelVideoFormat>()->get_Bitrate(&bitrate);
        EXPECT_EQ(bitrate, 777000);
    }

    com::ComPtr<IUnknown> none;
    // A null put clears the held format.
    EXPECT_EQ(converter->put_AudioFormat(nullptr), S_OK);
    converter->get_AudioFormat(none.put());
    EXPECT_FALSE(none);

    // An object that is no format cannot be duplicated: none is held and Start refuses.
    configure(converter.get());
    class NotAFormat : public com::ComObject<IDispatch> {
        HRESULT Invoke(DISPID, const std::vector<com::Variant>&, com::Variant*) override { return S_OK; }
    };
    com::ComPtr<NotAFormat> stranger(new NotAFormat);
    // The put itself succeeds, but no duplicate can be made, so nothing is held and Start finds
    // the audio format missing.
    EXPECT_EQ(converter->put_AudioFormat(stranger->unknown()), S_OK);
    converter->get_AudioFormat(none.put());
    EXPECT_FALSE(none);
    EXPECT_EQ(start(), VARIANT_FALSE);
}

TEST_F(ConverterObject, StringsKeepTheirCharacters)
{
    // Latin, Cyrillic and Japanese characters must survive the round trip through AnsiToBstr, the
    // stored string and BstrToAnsi unchanged.
    const std::string path = "/nonexistent/Vidéos/Пример 日本.avi";
    ASSERT_EQ(converter->put_SourceFile(AnsiToBstr(path)), S_OK);
    com::Bstr back;
    ASSERT_EQ(converter->get_SourceFile(&back), S_OK);
    EXPECT_EQ(BstrToAnsi(back), path);
}

TEST_F(ConverterObject, EveryMemberAnswersThroughInvoke)
{
    com::ComPtr<IDispatch> dispatch = converter.as<IDispatch>();
    ASSERT_TRUE(dispatch);
    struct Case {
        DISPID id;
        com::Variant value;
    } cases[] = {
        {DispId::TemporaryFolder, com::Variant(AnsiToBstr("/nonexistent/q/"))},
        {DispId::OneThread, com::Variant(true)},
        {DispId::SourceFile, com::Variant(AnsiToBstr("in.vob"))},
        {DispId::SourceFileBeginTime, com::Variant(1500.0)},
        {DispId::SourceFileEndTime, com::Variant(9000.0)},
        {DispId::SourceFileAudioStream, com::Variant(int32_t(2))},
        {DispId::DestinationFile, com::Variant(AnsiToBstr("a.mp4|b.mp4"))},
        {DispId::DestinationFileType, com::Variant(int32_t(5))},
        {DispId::DestinationFileMaxSize, com::Variant(int32_t(4096))},
    };
    for (const auto& c : cases) {
        // One argument and no result puts the property; no arguments with a result reads it back.
        EXPECT_EQ(dispatch->Invoke(c.id, {c.value}, nullptr), S_OK) << c.id;
        com::Variant back;
        EXPECT_EQ(dispatch->Invoke(c.id, {}, &back), S_OK) << c.id;
        EXPECT_EQ(back, c.value) << c.id;
    }
    com::Variant result;
    EXPECT_EQ(dispatch->Invoke(DispId::Status, {}, &result), S_OK);
    EXPECT_EQ(result, com::Variant(int32_t(0)));
    EXPECT_EQ(dispatch->Invoke(DispId::SetAdditionalParam,
                               {com::Variant(AnsiToBstr("QTFileType")), com::Variant(int32_t(41))}, nullptr),
              S_OK);
    EXPECT_EQ(dispatch->Invoke(DispId::GetAdditionalParam, {com::Variant(AnsiToBstr("QTFileType"))}, &result), S_OK);
    EXPECT_EQ(result, com::Variant(int32_t(41)));
    EXPECT_EQ(dispatch->Invoke(DispId::VideoFormat, {com::Variant(makeVideoFormat())}, nullptr), S_OK);
    EXPECT_EQ(dispatch->Invoke(DispId::VideoFormat, {}, &result), S_OK);
    EXPECT_TRUE(result.unknown());
    // Only the video format was given, so Start through Invoke answers false; FileSaveBegined then
    // also reads false.
    EXPECT_EQ(dispatch->Invoke(DispId::Start, {}, &result), S_OK);
    EXPECT_EQ(result, com::Variant(false)) << "no audio format";
    EXPECT_EQ(dispatch->Invoke(DispId::Stop, {}, nullptr), S_OK);
    EXPECT_EQ(dispatch->Invoke(DispId::FileSaveBegined, {}, &result), S_OK);
    EXPECT_EQ(result, com::Variant(false));
    // Status has no put, so an argument is refused like an unknown member id.
    EXPECT_EQ(dispatch->Invoke(DispId::Status, {com::Variant(int32_t(1))}, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(dispatch->Invoke(12345, {}, &result), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ConverterObject, OffersItsEventsAndIsMadeOnlyInAnApartment)
{
    com::ComPtr<IConnectionPointContainer> container = converter.as<IConnectionPointContainer>();
    ASSERT_TRUE(container);
    // The events interface and IPropertyNotifySink each have a connection point that reports its
    // own interface; IDispatch has none.
    for (const IID& iid : {_IQorvelSimpleConverterEvents::iid, IPropertyNotifySink::iid}) {
        com::ComPtr<IConnectionPoint> point;
        ASSERT_EQ(container->FindConnectionPoint(iid, point.put()), S_OK);
        IID answered{};
        point->GetConnectionInterface(&answered);
        EXPECT_EQ(answered, iid);
    }
    com::ComPtr<IConnectionPoint> none;
    EXPECT_EQ(container->FindConnectionPoint(IDispatch::iid, none.put()), CONNECT_E_NOCONNECTION);

    com::ComPtr<IProvideClassInfo2> info = converter.as<IProvideClassInfo2>();
    ASSERT_TRUE(info);
    GUID events{};
    // The default source interface announced through class information is the events interface.
    EXPECT_EQ(info->GetGUID(IProvideClassInfo2::GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    EXPECT_EQ(events, _IQorvelSimpleConverterEvents::iid);

    // A fresh thread has no apartment, so creation must fail there with the error code checked
    // below.
    std::thread elsewhere([] {
        com::ComPtr<IQorvelSimpleConverter> orphan;
        EXPECT_EQ(com::createInstance(CLSID_CQorvelSimpleConverter, orphan), HRESULT(0x800401F0u))
            << "a thread without a dispatcher could never hear the events";
    });
    elsewhere.join();
}

}  // namespace
