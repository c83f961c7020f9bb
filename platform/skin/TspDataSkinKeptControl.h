#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

#include <string>
#include <string_view>

namespace qorvel::skin {

// A descriptor of one of the skinning layer's own control types ("button", "edit", "tab" ...).
// Its section is kept exactly as it was read and written back unchanged, so a skin survives a
// load and save whatever keys these looks carry; the common keys are also parsed into the
// fields of the base classes, and the typed readers below reach every other key.
class TspDataSkinKeptControl : public TspDataSkinCustomControl {
public:
    TspDataSkinKeptControl(std::string name, std::string typeName);

    void LoadFromFile(const IniText& file) override;
    void SaveToFile(IniText& file) const override;

    const std::string& TypeName() const { return typeName_; }
    const std::vector<IniText::Entry>& Entries() const { return kept_.entries(IDName); }

    bool HasKey(std::string_view key) const { return kept_.valueExists(IDName, key); }
    Rect ReadRect(std::string_view key) const { return readRect(kept_, IDName, key); }
    Point ReadPoint(std::string_view key) const { return readPoint(kept_, IDName, key); }
    int32_t ReadInteger(std::string_view key, int32_t fallback = 0) const
    {
        return readInteger(kept_, IDName, key, fallback);
    }
    std::string ReadString(std::string_view key, std::string_view fallback = {}) const
    {
        return kept_.readString(IDName, key, fallback);
    }

private:
    std::string typeName_;
    IniText kept_;
};

}  // namespace qorvel::skin
