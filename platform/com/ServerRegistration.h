#pragma once

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <string>

namespace com {

// What a shared-library server writes for one creatable class, as a Windows server would:
//   HKCR\<ProgID>                         = description, \CLSID = {clsid}
//   HKCR\<VersionIndependentProgID>       = description, \CLSID = {clsid}, \CurVer = ProgID
//   HKCR\CLSID\{clsid}                    = description, \ProgID, \VersionIndependentProgID,
//                                           \Programmable, \InprocServer32 = module path
//                                           with ThreadingModel, and AppID / TypeLib when given
struct ServerClassInfo {
    CLSID clsid;
    std::string description;
    std::string progId;
    std::string versionIndependentProgId;
    std::string threadingModel = "Apartment";
    std::string appId;    // "{...}" or empty
    std::string typeLib;  // "{...}" or empty
};

HRESULT registerServerClass(const ServerClassInfo& info, const std::string& modulePath);
HRESULT unregisterServerClass(const ServerClassInfo& info);

// The path of the shared library (or executable) that holds `address`.
std::string modulePathOf(const void* address);

}  // namespace com
