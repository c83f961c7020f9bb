#pragma once

#include <array>
#include <string_view>

// The device pictures in the order of a profile's ImageIndex. Each is a PNG of that name in the
// large (64 x 64) and small (16 x 16) picture folders beside the executable.
inline constexpr std::array<std::string_view, 32> DevicePictureNames = {
    "DVDP",      "SonyPSP",     "PDP",         "PMP",       "PC",     "user",      "gsm",       "cdma",
    "ipodcl",    "archos",      "zen",         "epson2000", "bb",     "apple",     "ps3",       "xbox",
    "zune",      "pocketpc",    "smartphone",  "ipodtch",   "iphone", "ipod5g",    "ipodnano",  "archos704",
    "archos705", "archosav500", "archosav700", "zenm",      "zenw",   "epson3000", "epson4000", "epson5000",
};

// The expand pictures of the category rows: "plus" (collapsed) and "minus" (open), 16 x 16.
inline constexpr std::array<std::string_view, 2> CategoryPictureNames = {"plus", "minus"};
