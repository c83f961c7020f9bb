#pragma once

#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFolder.h"

#include <string>

// Shell items of the utility namespace: icons and names of the items of a shell folder, and the
// helpers over item identifier lists. Failures give a neutral answer, never an exception.
namespace QORVELUTILS {

using qorvel::shell::ITEMIDLIST;
using qorvel::shell::ShellFolder;
using qorvel::shell::ShellMalloc;

using qorvel::shell::ConcatPIDLs;
using qorvel::shell::CopyITEMID;
using qorvel::shell::CopyPIDL;
using qorvel::shell::CreatePIDL;
using qorvel::shell::DisposePIDL;
using qorvel::shell::NextPIDL;
using qorvel::shell::PIDLSize;
using qorvel::shell::StripLastID;

// The index in the program's icon list (SystemImageList) of an item given by its absolute list
// (relative to the desktop); `open` asks for an open folder's icon. Large and small icons share
// their index. -1 when the item cannot be looked at.
int ImageIndex(const ITEMIDLIST* item, bool large, bool open);

bool IsFolder(const ShellFolder* parent, const ITEMIDLIST* item);
bool HasChildrenFolders(const ShellFolder* parent, const ITEMIDLIST* item);

// The name of `item` (relative to `parent`): its full path when `forParsing`, else the name
// people see. "0" when the folder cannot name it.
std::string DisplayName(const ShellFolder* parent, const ITEMIDLIST* item, bool forParsing);
// The same for an item of any depth below `folder`, named by the folder that holds it.
std::string DisplayNameABS(const ShellFolder* folder, const ITEMIDLIST* item, bool forParsing);

}  // namespace QORVELUTILS
