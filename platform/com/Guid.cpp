/*
 * Formats a GUID as upper-case hexadecimal in the braced form the registry uses.
 */
#include "platform/com/Guid.h"

#include <cstdio>

std::string GUID::toString() const
{
    // The braced form takes 38 characters plus the terminator, which fits in 40.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(Data1),
                  unsigned(Data2), unsigned(Data3), Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5],
                  Data4[6], Data4[7]);
    return buf;
}
