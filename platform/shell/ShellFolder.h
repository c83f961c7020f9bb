#pragma once

#include "platform/com/HResult.h"
#include "platform/shell/ItemIdList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qorvel::shell {

// What GetAttributesOf can tell of an item (the values the shell's own attribute bits have).
enum ShellAttribute : uint32_t {
    saLink = 0x00010000u,
    saReadOnly = 0x00040000u,  // we may not write into it
    saFolder = 0x20000000u,
    saFileSystem = 0x40000000u,
    saHasSubfolder = 0x80000000u,
};

// A folder of the file system seen as a shell folder: it turns paths into item lists relative
// to itself and answers for the items below it. The desktop is the root folder "/".
class ShellFolder {
public:
    // `path`: an absolute folder path.
    explicit ShellFolder(std::string path);

    static const ShellFolder& Desktop();
    const std::string& Path() const { return path_; }

    // The path that `item` (relative to this folder, of any depth) names; empty for null and for
    // a list whose names are not plain names ("", ".", "..", or holding "/").
    std::string PathOf(const ITEMIDLIST* item) const;

    // The list, relative to this folder, of an existing path (absolute, or relative to this
    // folder); made with the task allocator. E_INVALIDARG for a path outside this folder or that
    // does not exist.
    HRESULT ParseDisplayName(std::string_view displayName, ITEMIDLIST** item) const;
    // In: the attributes asked for; out: those of them the item has.
    HRESULT GetAttributesOf(const ITEMIDLIST* item, uint32_t* attributes) const;
    // The item's name as people see it (its last name), or for parsing (its full path).
    HRESULT GetDisplayNameOf(const ITEMIDLIST* item, bool forParsing, std::string* name) const;
    // The folder the item names.
    HRESULT BindToObject(const ITEMIDLIST* item, std::unique_ptr<ShellFolder>* folder) const;

private:
    std::string path_;
};

}  // namespace qorvel::shell
