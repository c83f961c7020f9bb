/*
 * Keeps item identifier lists in blocks from one replaceable allocator and walks them by each
 * item's leading 16-bit size. CreatePIDL, CopyPIDL and ConcatPIDLs all take their blocks from the
 * current task allocator, and DisposePIDL frees through whichever allocator is current when it is
 * called. CopyITEMID alone takes its allocator as an argument. PIDLSize and StripLastID stop at
 * the first size below two, so a damaged item ends a walk instead of stalling on it.
 */
#include "platform/shell/ItemIdList.h"

#include <cstdlib>
#include <cstring>

namespace qorvel::shell {

namespace {

class HeapMalloc : public ShellMalloc {
public:
    // A zero-byte request is raised to one, so that malloc's result for zero bytes, which may be
    // null, is not read as a failure.
    void* Alloc(std::size_t bytes) override { return std::malloc(bytes ? bytes : 1); }
    void Free(void* block) override { std::free(block); }
};

HeapMalloc heap;
// The heap allocator is in place until SetTask replaces it for all later calls; with null in its
// place every creation returns null.
ShellMalloc* task = &heap;

const uint8_t* bytes(const ITEMIDLIST* list) { return reinterpret_cast<const uint8_t*>(list); }
ITEMIDLIST* asList(const uint8_t* at) { return reinterpret_cast<ITEMIDLIST*>(const_cast<uint8_t*>(at)); }

// An item shorter than its own size field cannot be walked past; it ends the list like a zero.
bool endsList(uint16_t size) { return size < sizeof(uint16_t); }

}  // namespace

ShellMalloc* ShellMalloc::Task() { return task; }
void ShellMalloc::SetTask(ShellMalloc* allocator) { task = allocator; }

uint16_t ItemSize(const ITEMIDLIST* item)
{
    if (!item) return 0;
    uint16_t size;
    // Copied bytewise because an item can start at any offset, so its size field may be unaligned.
    std::memcpy(&size, item, sizeof size);
    return size;
}

ITEMIDLIST* CreatePIDL(int size)
{
    ShellMalloc* allocator = ShellMalloc::Task();
    if (!allocator || size < 0) return nullptr;
    // At least four bytes, so the four zeroed below always fit: CreatePIDL(2) still gets a 4-byte
    // block.
    auto* block = static_cast<uint8_t*>(allocator->Alloc(static_cast<std::size_t>(size < 4 ? 4 : size)));
    if (!block) return nullptr;
    std::memset(block, 0, 4);
    return asList(block);
}

void DisposePIDL(ITEMIDLIST* list)
{
    if (list && ShellMalloc::Task()) ShellMalloc::Task()->Free(list);
}

ITEMIDLIST* NextPIDL(const ITEMIDLIST* item) { return asList(bytes(item) + ItemSize(item)); }

int PIDLSize(const ITEMIDLIST* list)
{
    if (!list) return 0;
    int size = sizeof(uint16_t);
    // The count starts at 2 for the terminator; items of 6 and 10 bytes give 18.
    for (const ITEMIDLIST* item = list; !endsList(ItemSize(item)); item = NextPIDL(item)) size += ItemSize(item);
    return size;
}

ITEMIDLIST* CopyPIDL(const ITEMIDLIST* list)
{
    if (!list) return nullptr;
    const int size = PIDLSize(list);
    ITEMIDLIST* copy = CreatePIDL(size);
    if (!copy) return nullptr;
    // Only the items are copied and the terminator is written here, so a list ended by a short
    // size such as 1 still gets a zero end.
    std::memcpy(copy, list, static_cast<std::size_t>(size - 2));
    std::memset(reinterpret_cast<uint8_t*>(copy) + size - 2, 0, 2);
    return copy;
}

ITEMIDLIST* CopyITEMID(ShellMalloc* allocator, const ITEMIDLIST* item)
{
    if (!allocator || !item) return nullptr;
    // A size below two copies nothing and leaves just the two zero bytes, an empty list.
    const uint16_t size = endsList(ItemSize(item)) ? 0 : ItemSize(item);
    auto* block = static_cast<uint8_t*>(allocator->Alloc(size + 2u));
    if (!block) return nullptr;
    std::memcpy(block, item, size);
    std::memset(block + size, 0, 2);
    return asList(block);
}

ITEMIDLIST* StripLastID(const ITEMIDLIST* list)
{
    if (!list) return nullptr;
    const ITEMIDLIST* last = list;
    for (const ITEMIDLIST* item = list; !endsList(ItemSize(item)); item = NextPIDL(item)) last = item;
    return asList(bytes(last));
}

ITEMIDLIST* ConcatPIDLs(const ITEMIDLIST* first, const ITEMIDLIST* second)
{
    // Worked case: `first` with one 6-byte item (PIDLSize 8) and `second` with one 10-byte item
    // (12) give 6 + 12 = 18 bytes, with the terminator at offset 16.
    const int firstBytes = first ? PIDLSize(first) - 2 : 0;
    const int secondBytes = second ? PIDLSize(second) : 2;
    ITEMIDLIST* out = CreatePIDL(firstBytes + secondBytes);
    if (!out) return nullptr;
    auto* at = reinterpret_cast<uint8_t*>(out);
    if (firstBytes) std::memcpy(at, first, static_cast<std::size_t>(firstBytes));
    // Only the items of `second` are copied; the terminator is written on the next line, which
    // also covers a null `second`.
    if (second) std::memcpy(at + firstBytes, second, static_cast<std::size_t>(secondBytes - 2));
    std::memset(at + firstBytes + secondBytes - 2, 0, 2);
    return out;
}

}  // namespace qorvel::shell
