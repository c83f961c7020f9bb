#pragma once

#include <array>
#include <cstdint>

// Profile id (a built-in profile's Device, 0 .. 34) -> the catalogue position that profile takes
// in the shipped catalogue, which is also its line in "devices.ini"; -1 where no profile has the
// id. The single-device editions and the usage counters of the run look their profile up here.
inline constexpr std::array<int32_t, 35> ProfileCataloguePosition = {
    29, 0, 27, 28, 32, -1, 30, 31, 3,  12, 18, 21, 17, 8,  9,  7,  1,  25,
    26, 2, 4,  5,  6,  10, 11, 13, 14, 15, 16, -1, 19, 20, 22, 23, 24,
};

// The table's entry for `profileId`, or -1 for an id outside it (Device is read as 0 .. 255).
constexpr int32_t CataloguePositionOfProfile(int profileId)
{
    if (profileId < 0 || profileId >= static_cast<int>(ProfileCataloguePosition.size())) return -1;
    return ProfileCataloguePosition[static_cast<size_t>(profileId)];
}
