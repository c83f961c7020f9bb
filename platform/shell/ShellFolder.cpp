/*
 * Maps between paths and item lists relative to one folder. ParseDisplayName turns an existing
 * path below path_ into a list of size-prefixed names, and the other methods read a list back with
 * namesOf and join its names under path_. Every name read back must pass isPlainName, so a list
 * cannot climb above path_ by name. path_ is the only state, and each call asks the file system
 * afresh.
 */
#include "platform/shell/ShellFolder.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include <unistd.h>

namespace qorvel::shell {

namespace fs = std::filesystem;

namespace {

// A name that stays one level below its folder when joined with /=: not empty, not "." or "..",
// with no "/" that would split it or make it absolute, and no NUL that C calls on the joined path
// would stop at.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The names of a list, or nothing when one of them is not a plain name.
std::optional<std::vector<std::string>> namesOf(const ITEMIDLIST* list)
{
    std::vector<std::string> names;
    // Each item is a two-byte size that counts itself, followed by size minus two bytes of name.
    // The walk stops at an item whose size is below 2, such as the two zero bytes ParseDisplayName
    // ends its lists with, so an empty list gives an empty vector rather than nullopt.
    for (const ITEMIDLIST* item = list; ItemSize(item) >= 2; item = NextPIDL(item)) {
        std::string name(reinterpret_cast<const char*>(item) + 2, ItemSize(item) - 2u);
        if (!isPlainName(name)) return std::nullopt;
        names.push_back(std::move(name));
    }
    return names;
}

std::string join(const std::string& base, const std::vector<std::string>& names)
{
    fs::path path(base);
    for (const auto& n : names) path /= n;
    return path.string();
}

bool hasSubfolder(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with('.')) continue;
        if (it->is_directory(ec)) return true;
    }
    return false;
}

}  // namespace

// An empty path stands for the root, so path_ is never empty and an empty PathOf result can mean
// failure.
ShellFolder::ShellFolder(std::string path) : path_(path.empty() ? std::string("/") : std::move(path)) {}

const ShellFolder& ShellFolder::Desktop()
{
    static const ShellFolder desktop("/");
    return desktop;
}

std::string ShellFolder::PathOf(const ITEMIDLIST* item) const
{
    if (!item) return {};
    auto names = namesOf(item);
    // An empty list names this folder itself and yields path_.
    return names ? join(path_, *names) : std::string();
}

HRESULT ShellFolder::ParseDisplayName(std::string_view displayName, ITEMIDLIST** item) const
{
    if (!item) return E_POINTER;
    *item = nullptr;
    if (displayName.empty()) return E_INVALIDARG;
    fs::path path(displayName);
    if (path.is_relative()) path = fs::path(path_) / path;
    path = path.lexically_normal();
    // Example: with path_ "/home/a", "docs/x.txt" becomes "/home/a/docs/x.txt" with relative path
    // "docs/x.txt". "../b" normalizes to "/home/b", whose relative path starts with "..", so it is
    // refused.
    const fs::path relative = path.lexically_relative(path_);
    if (relative.empty() || *relative.begin() == "..") return E_INVALIDARG;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return E_INVALIDARG;

    std::vector<std::string> names;
    for (const auto& part : relative)
        if (part != "." && !part.empty()) names.push_back(part.string());
    // Each name takes its length plus two bytes for its size, and the list adds a two-byte
    // terminator: "docs" and "x.txt" give 2 + 6 + 7 = 15. The 0xFFFD limit keeps a name plus its
    // size within uint16_t.
    int size = 2;
    for (const auto& n : names) {
        if (!isPlainName(n) || n.size() > 0xFFFDu) return E_INVALIDARG;
        size += int(n.size()) + 2;
    }
    ITEMIDLIST* list = CreatePIDL(size);
    if (!list) return E_OUTOFMEMORY;
    auto* at = reinterpret_cast<uint8_t*>(list);
    for (const auto& n : names) {
        const auto itemSize = static_cast<uint16_t>(n.size() + 2);
        std::memcpy(at, &itemSize, 2);
        std::memcpy(at + 2, n.data(), n.size());
        at += itemSize;
    }
    std::memset(at, 0, 2);
    *item = list;
    return S_OK;
}

HRESULT ShellFolder::GetAttributesOf(const ITEMIDLIST* item, uint32_t* attributes) const
{
    if (!attributes) return E_POINTER;
    const std::string path = PathOf(item);
    std::error_code ec;
    const auto linkStatus = fs::symlink_status(path, ec);
    if (path.empty() || !fs::exists(linkStatus)) return E_INVALIDARG;
    // is_directory follows links, so a link to a folder gets both saFolder and saLink.
    const bool folder = fs::is_directory(path, ec);

    uint32_t found = saFileSystem;
    if (folder) found |= saFolder;
    if (fs::is_symlink(linkStatus)) found |= saLink;
    if (::access(path.c_str(), W_OK) != 0) found |= saReadOnly;
    // The folder is listed only when the caller asked for saHasSubfolder.
    if (folder && (*attributes & saHasSubfolder) && hasSubfolder(path)) found |= saHasSubfolder;
    *attributes &= found;
    return S_OK;
}

HRESULT ShellFolder::GetDisplayNameOf(const ITEMIDLIST* item, bool forParsing, std::string* name) const
{
    if (!name) return E_POINTER;
    if (!item) return E_INVALIDARG;
    auto names = namesOf(item);
    if (!names) return E_INVALIDARG;
    if (forParsing) {
        *name = join(path_, *names);
    } else if (!names->empty()) {
        *name = names->back();
    } else {
        // The root "/" has an empty filename, so its shown name is the path itself.
        const std::string last = fs::path(path_).filename().string();
        *name = last.empty() ? path_ : last;
    }
    return S_OK;
}

HRESULT ShellFolder::BindToObject(const ITEMIDLIST* item, std::unique_ptr<ShellFolder>* folder) const
{
    if (!folder) return E_POINTER;
    folder->reset();
    const std::string path = PathOf(item);
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return E_INVALIDARG;
    *folder = std::make_unique<ShellFolder>(path);
    return S_OK;
}

}  // namespace qorvel::shell
