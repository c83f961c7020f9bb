#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qorvel::shell {

// An item identifier list: items that each begin with their own size in bytes (an unsigned
// 16-bit count that includes the count), ended by a zero count. Here an item holds one name of
// a path in UTF-8, so the list of "/home/u/Videos" is "home", "u", "Videos". The type is only
// ever used through pointers to such bytes.
struct ITEMIDLIST;

// The allocator item lists are made with and freed by.
class ShellMalloc {
public:
    virtual ~ShellMalloc() = default;
    virtual void* Alloc(std::size_t bytes) = 0;
    virtual void Free(void* block) = 0;

    // The program's one allocator for item lists; a test may put another in its place (null:
    // none can be had).
    static ShellMalloc* Task();
    static void SetTask(ShellMalloc* allocator);
};

// A new list of `size` bytes with its first four zeroed (an empty list); null when the
// allocator or the allocation fails.
ITEMIDLIST* CreatePIDL(int size);
void DisposePIDL(ITEMIDLIST* list);
// The item after `item`.
ITEMIDLIST* NextPIDL(const ITEMIDLIST* item);
// Bytes of the list with its terminator; 0 for null.
int PIDLSize(const ITEMIDLIST* list);
ITEMIDLIST* CopyPIDL(const ITEMIDLIST* list);
// The first item of `item` and the two bytes after it (the terminator, for a last item), in a
// block of `allocator`.
ITEMIDLIST* CopyITEMID(ShellMalloc* allocator, const ITEMIDLIST* item);
// The last item of the list, or the list itself when it is empty; null for null.
ITEMIDLIST* StripLastID(const ITEMIDLIST* list);
// `first` without its terminator followed by `second`; null lists count as empty.
ITEMIDLIST* ConcatPIDLs(const ITEMIDLIST* first, const ITEMIDLIST* second);

// Size field of the item at `item`; 0 (the end) for null.
uint16_t ItemSize(const ITEMIDLIST* item);

struct PidlDeleter {
    void operator()(ITEMIDLIST* list) const { DisposePIDL(list); }
};
using PidlPtr = std::unique_ptr<ITEMIDLIST, PidlDeleter>;

}  // namespace qorvel::shell
