/*
 * Keeps a control section word for word. Loading parses the common keys and also copies every
 * entry aside, and saving writes that copy back in place of the section.
 */
#include "platform/skin/TspDataSkinKeptControl.h"

namespace qorvel::skin {

TspDataSkinKeptControl::TspDataSkinKeptControl(std::string name, std::string typeName)
    : TspDataSkinCustomControl(std::move(name)), typeName_(std::move(typeName))
{
}

void TspDataSkinKeptControl::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    // Clearing stops a second load from piling its entries onto the first load's entries.
    kept_.clear();
    for (const auto& entry : file.entries(IDName)) kept_.appendEntry(IDName, entry.key, entry.value);
}

void TspDataSkinKeptControl::SaveToFile(IniText& file) const
{
    // The parsed fields are not written back, so changes made to them do not reach the file.
    file.eraseSection(IDName);
    for (const auto& entry : kept_.entries(IDName)) file.appendEntry(IDName, entry.key, entry.value);
}

}  // namespace qorvel::skin
