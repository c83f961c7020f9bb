/*
 * Tests for the COM layer: GUID literals and parsing, reference counting and QueryInterface on a
 * ComObject, the class table with its scoped overrides, UTF-8 to BSTR conversion, and how Variant
 * reads numbers. Square implements the small interfaces declared here, and gAlive counts its live
 * instances, so each test can check that the last release deleted the object. Interfaces name
 * their parent through Base, and the object test shows IShape is answered even though Square lists
 * only ISquare and INamed.
 */
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

namespace {

struct IShape : IUnknown {
    static constexpr IID iid = "{11111111-2222-3333-4444-555555555555}"_guid;
    using Base = IUnknown;
    virtual int Sides() = 0;

protected:
    // The protected destructor stops anyone deleting through an interface pointer; only Release
    // ends the object.
    ~IShape() = default;
};

struct ISquare : IShape {
    static constexpr IID iid = "{11111111-2222-3333-4444-666666666666}"_guid;
    using Base = IShape;
    virtual int Side() = 0;

protected:
    ~ISquare() = default;
};

struct INamed : IUnknown {
    static constexpr IID iid = "{11111111-2222-3333-4444-777777777777}"_guid;
    using Base = IUnknown;
    virtual const char* Name() = 0;

protected:
    ~INamed() = default;
};

// Rises in Square's constructor and falls in its destructor, so zero after a scope means nothing
// leaked.
int gAlive = 0;

class Square : public com::ComObject<ISquare, INamed> {
public:
    Square() { ++gAlive; }
    ~Square() override { --gAlive; }
    int Sides() override { return 4; }
    int Side() override { return 3; }
    const char* Name() override { return "square"; }
};

constexpr CLSID CLSID_Square = "{AAAAAAAA-0000-0000-0000-000000000001}"_guid;

TEST(Guid, ParsesAndPrintsTheRegistryForm)
{
    constexpr GUID g = "{8C3E45CA-8E12-4CD0-B7B7-140E01638C2A}"_guid;
    EXPECT_EQ(g.toString(), "{8C3E45CA-8E12-4CD0-B7B7-140E01638C2A}");
    EXPECT_EQ(GUID::parse("8c3e45ca-8e12-4cd0-b7b7-140e01638c2a"), g) << "braces optional, any case";
    EXPECT_EQ(GUID::parse(g.toString()), g);
    // Rejected in order: empty text, a missing closing brace, a wrong separator, a non-hex digit,
    // and one digit too many.
    for (const char* bad : {"", "{8C3E45CA-8E12-4CD0-B7B7-140E01638C2A", "{8C3E45CA+8E12-4CD0-B7B7-140E01638C2A}",
                            "{8C3E45CA-8E12-4CD0-B7B7-140E01638C2G}", "{8C3E45CA-8E12-4CD0-B7B7-140E01638C2A0}"})
        EXPECT_FALSE(GUID::parse(bad)) << bad;
}

TEST(ComObject, CountsReferencesAndAnswersTheWholeInterfaceChain)
{
    {
        com::ComPtr<ISquare> square(new Square);
        EXPECT_EQ(gAlive, 1);
        auto shape = square.as<IShape>();
        auto named = square.as<INamed>();
        auto unknown = square.as<IUnknown>();
        ASSERT_TRUE(shape && named && unknown);
        EXPECT_EQ(shape->Sides(), 4);
        EXPECT_STREQ(named->Name(), "square");
        EXPECT_EQ(unknown.get(), named.as<IUnknown>().get()) << "one identity for IUnknown";
        // Four holders remain (square, shape, named, unknown); the IUnknown temporary taken on the
        // previous line has already been released.
        EXPECT_EQ(static_cast<Square*>(square.get())->refCount(), 4u);

        // Starts non-null so the check below proves a failed query clears the out pointer.
        void* none = reinterpret_cast<void*>(1);
        EXPECT_EQ(square->QueryInterface("{00000000-0000-0000-0000-00000000ABCD}"_guid, &none), E_NOINTERFACE);
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(square->QueryInterface(ISquare::iid, nullptr), E_POINTER);
    }
    EXPECT_EQ(gAlive, 0) << "the last Release deletes";
}

TEST(ClassTable, CreatesRegisteredClassesAndTestOverridesRestore)
{
    testsupport::TempRegistry registry;
    // Inside the TempRegistry scope, nothing answers this CLSID until it is registered.
    EXPECT_EQ(com::createInstance<IShape>(CLSID_Square), nullptr);
    com::registerClass(CLSID_Square, com::factoryFor<Square>());
    auto shape = com::createInstance<IShape>(CLSID_Square);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->Sides(), 4);
    {
        // The override answers for the CLSID only while it is in scope; leaving the scope puts the
        // registered factory back.
        com::ScopedClassOverride fake(CLSID_Square, [](REFIID, void**) { return E_FAIL; });
        com::ComPtr<IShape> failed;
        EXPECT_EQ(com::createInstance(CLSID_Square, failed), E_FAIL);
    }
    EXPECT_TRUE(com::createInstance<IShape>(CLSID_Square)) << "the real class is back";
    // Both the table's entry and the test's own pointer must go before the count can reach zero.
    com::unregisterClass(CLSID_Square);
    shape.reset();
    EXPECT_EQ(gAlive, 0);
}

TEST(Bstr, ConvertsUtf8BothWaysAndReplacesMalformedBytes)
{
    const std::string texts[] = {"", "plain", "Grüße", "日本語", "emoji \xF0\x9F\x8E\xAC"};
    for (const auto& text : texts) EXPECT_EQ(BstrToAnsi(AnsiToBstr(text)), text);
    // U+1F3AC lies above the BMP, so its four UTF-8 bytes become two UTF-16 units.
    EXPECT_EQ(AnsiToBstr("\xF0\x9F\x8E\xAC").length(), 2u) << "a surrogate pair";
    EXPECT_EQ(BstrToAnsi(AnsiToBstr("a\xFFz")), "a\xEF\xBF\xBDz");
    // Each byte of the overlong two-byte form becomes its own U+FFFD.
    EXPECT_EQ(BstrToAnsi(AnsiToBstr("\xC0\x80")), "\xEF\xBF\xBD\xEF\xBF\xBD") << "overlong forms are rejected";
}

TEST(Variant, ReadsNumbersWhateverTheStoredType)
{
    struct Case {
        com::Variant value;
        int32_t asInt;
        bool asBool;
    };
    // true reads as -1; 2.9 truncates to 2; 1e20 saturates at INT32_MAX; a string holding "5" is
    // not parsed and reads as 0 and false.
    const Case cases[] = {
        {com::Variant(), 0, false},
        {com::Variant(7), 7, true},
        {com::Variant(true), -1, true},
        {com::Variant(2.9), 2, true},
        {com::Variant(1e20), INT32_MAX, true},
        {com::Variant(com::Bstr(u"5")), 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toInt(), c.asInt);
        EXPECT_EQ(c.value.toBool(), c.asBool);
    }
    com::Variant durations(std::vector<double>{1000.0, 2500.5});
    ASSERT_NE(durations.doubles(), nullptr);
    EXPECT_EQ(durations.doubles()->at(1), 2500.5);
}

}  // namespace
