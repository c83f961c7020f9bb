/*
 * Turns ShellFolder calls into plain answers: attribute tests, display names and icon indexes.
 * Failures become false, "0" or -1. DisplayNameABS splits a multi-level item list into the part
 * before its last item and that last item. It binds the first part to a ShellFolder and asks that
 * folder for the last item's name, falling back to the given folder whenever a step fails.
 */
#include "app/QorvelShell.h"

#include "app/SystemImageList.h"

#include <cstring>
#include <exception>
#include <memory>

namespace QORVELUTILS {

namespace {

bool hasAttribute(const ShellFolder* parent, const ITEMIDLIST* item, uint32_t attribute)
{
    if (!parent) return false;
    // The attribute word goes in and comes back: only the asked bit is requested, and the answer
    // counts only when the call returns S_OK with that bit set.
    uint32_t attributes = attribute;
    return parent->GetAttributesOf(item, &attributes) == S_OK && (attributes & attribute);
}

}  // namespace

int ImageIndex(const ITEMIDLIST* item, bool /*large*/, bool open)
{
    try {
        // A null item gets the generic document icon instead of a lookup.
        if (!item) return SystemImageList::Document;
        return SystemImageList::IndexOf(ShellFolder::Desktop().PathOf(item), open);
    } catch (const std::exception&) {
        // Any exception from the path lookup or the icon list becomes -1.
        return -1;
    }
}

bool IsFolder(const ShellFolder* parent, const ITEMIDLIST* item)
{
    return hasAttribute(parent, item, qorvel::shell::saFolder);
}

bool HasChildrenFolders(const ShellFolder* parent, const ITEMIDLIST* item)
{
    return hasAttribute(parent, item, qorvel::shell::saHasSubfolder);
}

std::string DisplayName(const ShellFolder* parent, const ITEMIDLIST* item, bool forParsing)
{
    std::string name;
    if (!parent || FAILED(parent->GetDisplayNameOf(item, forParsing, &name))) return "0";
    return name;
}

std::string DisplayNameABS(const ShellFolder* folder, const ITEMIDLIST* item, bool forParsing)
{
    if (!folder || !item) return DisplayName(folder, item, forParsing);
    const ITEMIDLIST* last = StripLastID(item);
    // The byte distance from the start of the list to its last item is the length of everything
    // before that item.
    const auto prefixBytes =
        static_cast<size_t>(reinterpret_cast<const uint8_t*>(last) - reinterpret_cast<const uint8_t*>(item));
    // When the last item is the first, the list has one level and `folder` can name it directly.
    if (last == item) return DisplayName(folder, item, forParsing);

    // The list up to its last item, as a list of its own: the caller's list is not touched.
    qorvel::shell::PidlPtr parentList(CreatePIDL(static_cast<int>(prefixBytes + 2)));
    if (!parentList) return DisplayName(folder, item, forParsing);
    std::memcpy(parentList.get(), item, prefixBytes);
    std::memset(reinterpret_cast<uint8_t*>(parentList.get()) + prefixBytes, 0, 2);

    std::unique_ptr<ShellFolder> parent;
    // If binding fails, the whole list is handed to `folder` as it is.
    if (folder->BindToObject(parentList.get(), &parent) == S_OK) return DisplayName(parent.get(), last, forParsing);
    return DisplayName(folder, item, forParsing);
}

}  // namespace QORVELUTILS
