/*
 * Maps the skin file's control type names to the descriptor classes that load them, and back
 * again. ReadCtrls takes the numbered entries of the list section, splits each into a name and a
 * type, creates a descriptor through CreateCtrl, lets it load its own section and hands it to the
 * skin. WriteCtrls rewrites the list from the skin's controls as "name:type", naming each type
 * with TypeNameOf, and lets each descriptor save its own section. Platform types become kept
 * controls that carry the type they were read with, so they are written back under the same name.
 */
#include "app/SkinControls.h"

#include "app/descriptors/TNCTBoundlessSliderSkinData.h"
#include "app/descriptors/TNCTDeviceSkinData.h"
#include "app/descriptors/TNCTDiskInfoSkinData.h"
#include "app/descriptors/TNCTDiskInfoViewSkinData.h"
#include "app/descriptors/TNCTFormShadowSkinData.h"
#include "app/descriptors/TNCTMultyTrimSkinData.h"
#include "app/descriptors/TNCTPanelListViewSkinData.h"
#include "app/descriptors/TNCTRelationTVSkinData.h"
#include "app/descriptors/TNCTStoryBoardSkinData.h"
#include "app/descriptors/TNCTThumbnailBrowserData.h"
#include "app/descriptors/TNCTTraffGraphicSkinData.h"
#include "app/descriptors/TNCTTreeViewSkinData.h"
#include "app/descriptors/TQorvelAudioSelectionSkinData.h"
#include "app/descriptors/TQorvelEnvelopeSkinData.h"
#include "app/descriptors/TQorvelGroupLineSkinData.h"
#include "app/descriptors/TQorvelLineSkinData.h"
#include "app/descriptors/TQorvelScaleSliderSkinData.h"
#include "app/descriptors/TQorvelScaleSliderSkinData3.h"
#include "app/descriptors/TQorvelSelectionSkinData.h"
#include "app/descriptors/TQorvelSliderSkinData.h"
#include "app/descriptors/TQorvelTimelineSkinData.h"
#include "platform/skin/TspDataSkinKeptControl.h"
#include "platform/skin/TspSkinData.h"

#include <algorithm>
#include <functional>

using namespace qorvel::skin;

namespace {

// Holds "count" and the numbered list entries.
constexpr std::string_view kSection = "SKINCONTROLS";

using Factory = std::unique_ptr<TspDataSkinControl> (*)(std::string name);

// One factory per type, so the table can hold plain function pointers.
template <class T>
std::unique_ptr<TspDataSkinControl> make(std::string name)
{
    return std::make_unique<T>(std::move(name));
}

struct OwnType {
    std::string_view name;
    Factory create;
};

// Looked up by exact, case-sensitive name; "relationTV" must match in case.
const OwnType kOwnTypes[] = {
    {"timeline", make<TQorvelTimelineSkinData>},
    {"envelope", make<TQorvelEnvelopeSkinData>},
    {"traffgraphic", make<TNCTTraffGraphicSkinData>},
    {"storyboard", make<TNCTStoryBoardSkinData>},
    {"videodevice", make<TNCTDeviceSkinData>},
    {"relationTV", make<TNCTRelationTVSkinData>},
    {"diskinfoview", make<TNCTDiskInfoViewSkinData>},
    {"thumbnailbrowser", make<TNCTThumbnailBrowserData>},
    {"multytrim", make<TNCTMultyTrimSkinData>},
    {"diskinfo", make<TNCTDiskInfoSkinData>},
    {"scaleslider3", make<TQorvelScaleSliderSkinData3>},
    {"scaleslider", make<TQorvelScaleSliderSkinData>},
    {"selection", make<TQorvelSelectionSkinData>},
    {"audioselection", make<TQorvelAudioSelectionSkinData>},
    {"groupline", make<TQorvelGroupLineSkinData>},
    {"formshadow", make<TNCTFormShadowSkinData>},
    {"line", make<TQorvelLineSkinData>},
    {"boundlessslider", make<TNCTBoundlessSliderSkinData>},
    {"exttreeview", make<TNCTTreeViewSkinData>},
    {"qorvelslider", make<TQorvelSliderSkinData>},
    {"panellistview", make<TNCTPanelListViewSkinData>},
};

// Names created as TspDataSkinKeptControl objects, which keep the name and type they were read
// with.
const std::vector<std::string_view> kPlatformTypes = {
    "slider",     "bevel",     "panel",    "expanel",      "menubutton", "button",   "checkradio",
    "gauge",      "splitter",  "trackbar", "label",        "stdlabel",   "bitlabel", "frameregulator",
    "framegauge", "animate",   "updown",   "switch",       "grid",       "tab",      "mainmenubar",
    "controlbar", "memo",      "edit",     "checklistbox", "listbox",    "combobox", "scrollbar",
    "spinedit",   "scrollbox", "treeview", "listview",     "richedit",
};

// True for T and for any class derived from it, which is why the test tables below depend on their
// order.
template <class T>
bool is(const TspDataSkinControl& ctrl)
{
    return dynamic_cast<const T*>(&ctrl) != nullptr;
}

// Class tests in the order that gives a derived class its own name before its base's.
struct ClassTest {
    std::string_view name;
    bool (*test)(const TspDataSkinControl&);
};

// Each control takes the first name that matches. For example, "scaleslider3" is tested before
// "scaleslider" and "diskinfoview" before "diskinfo". Moving an entry earlier can give a control
// the wrong name, and the wrong type is then written back.
const ClassTest kTestsBeforePlatform[] = {
    {"timeline", is<TQorvelTimelineSkinData>},
    {"envelope", is<TQorvelEnvelopeSkinData>},
    {"traffgraphic", is<TNCTTraffGraphicSkinData>},
    {"storyboard", is<TNCTStoryBoardSkinData>},
    {"videodevice", is<TNCTDeviceSkinData>},
    {"relationTV", is<TNCTRelationTVSkinData>},
    {"diskinfoview", is<TNCTDiskInfoViewSkinData>},
    {"thumbnailbrowser", is<TNCTThumbnailBrowserData>},
    {"multytrim", is<TNCTMultyTrimSkinData>},
    {"diskinfo", is<TNCTDiskInfoSkinData>},
    {"scaleslider3", is<TQorvelScaleSliderSkinData3>},
    {"scaleslider", is<TQorvelScaleSliderSkinData>},
    {"audioselection", is<TQorvelAudioSelectionSkinData>},
    {"groupline", is<TQorvelGroupLineSkinData>},
    {"formshadow", is<TNCTFormShadowSkinData>},
    {"line", is<TQorvelLineSkinData>},
    {"selection", is<TQorvelSelectionSkinData>},
};

// Reached only after the kept-control and track-bar tests. "exttreeview" comes before "treeview",
// and a kept "treeview" already returned its own name above.
const ClassTest kTestsAfterPlatform[] = {
    {"exttreeview", is<TNCTTreeViewSkinData>},
    {"treeview", is<TspDataSkinTreeView>},
    {"boundlessslider", is<TNCTBoundlessSliderSkinData>},
    {"qorvelslider", is<TQorvelSliderSkinData>},
    {"panellistview", is<TNCTPanelListViewSkinData>},
};

}  // namespace

// A function-local static, built once on first use; C++ makes that first initialisation
// thread-safe.
const SkinControls& SkinControls::Instance()
{
    static const SkinControls instance;
    return instance;
}

// Built once, in kOwnTypes order.
const std::vector<std::string_view>& SkinControls::OwnTypeNames()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const auto& type : kOwnTypes) all.push_back(type.name);
        return all;
    }();
    return names;
}

const std::vector<std::string_view>& SkinControls::PlatformTypeNames() { return kPlatformTypes; }

// The program's own types are tried first, then the platform names. An unknown type gives nullptr,
// which ReadCtrls skips.
std::unique_ptr<TspDataSkinControl> SkinControls::CreateCtrl(std::string_view typeName, std::string name)
{
    for (const auto& type : kOwnTypes)
        if (type.name == typeName) return type.create(std::move(name));
    if (std::find(kPlatformTypes.begin(), kPlatformTypes.end(), typeName) != kPlatformTypes.end())
        return std::make_unique<TspDataSkinKeptControl>(std::move(name), std::string(typeName));
    return nullptr;
}

// Returns the empty string when no test matches; WriteCtrls then writes the entry with an empty
// type.
std::string SkinControls::TypeNameOf(const TspDataSkinControl& ctrl)
{
    for (const auto& test : kTestsBeforePlatform)
        if (test.test(ctrl)) return std::string(test.name);
    // The skinning layer's own looks carry the type they were read with; a bare track-bar
    // descriptor (not one of the program's) is the layer's "trackbar".
    if (const auto* kept = dynamic_cast<const TspDataSkinKeptControl*>(&ctrl)) return kept->TypeName();
    if (is<TspDataSkinTrackBarControl>(ctrl)) return "trackbar";
    for (const auto& test : kTestsAfterPlatform)
        if (test.test(ctrl)) return std::string(test.name);
    return {};
}

void SkinControls::ReadCtrls(TspSkinData& skin, const IniText& file) const
{
    // Uses 0 when the key gives no value, and only bounds which numbered entries are looked at.
    const int32_t count = readInteger(file, kSection, "count", 0);
    // Walks the entries that exist rather than counting up to "count", which a damaged skin may
    // set to two billion; entries below "count" that have no key are skipped either way.
    for (const auto& [number, value] : file.numberedValues(kSection, count)) {
        std::string name, type;
        TspSkinData::GetObjectTypeName(value, name, type);
        // A descriptor keeps its look in the section of its own name, so it takes the name as a
        // section's name reads back; one named as the list itself would take the list for its
        // look and write its look over the list.
        name = trimName(name);
        // Both sides go through foldCase, so a name differing only in case from the section is
        // skipped too.
        if (foldCase(name) == foldCase(kSection)) continue;
        auto ctrl = CreateCtrl(type, std::move(name));
        // A control of an unknown type is dropped, so it is missing the next time the skin is
        // written.
        if (!ctrl) continue;
        // The descriptor loads its look before AddCtrl takes ownership of it.
        ctrl->LoadFromFile(file);
        skin.AddCtrl(std::move(ctrl));
    }
}

void SkinControls::WriteCtrls(const TspSkinData& skin, IniText& file) const
{
    // Erasing first removes entries left over from a longer old list, which would lie beyond the
    // new count.
    file.eraseSection(kSection);
    writeInteger(file, kSection, "count", static_cast<int32_t>(skin.CtrlList().size()));
    int number = 0;
    for (const auto& ctrl : skin.CtrlList()) {
        // Entries are numbered from 0 in CtrlList order, matching the count written above.
        file.writeString(kSection, std::to_string(number++), ctrl->IDName + ':' + TypeNameOf(*ctrl));
        ctrl->SaveToFile(file);
    }
}
