#pragma once

#include <cstdint>
#include <string_view>

// The single-device editions, each chosen by a command-line option, in the order in which the
// options are tested. The all-devices program is device mode -1 and has no entry here. An
// edition names no output extension: its profile's container decides the file written.
struct Edition {
    int8_t deviceMode;
    std::string_view option;        // tested as a case-sensitive substring of an argument
    int titleId;                    // IDS_ id of the window and application title
    std::string_view instanceName;  // the instance marker's name
    std::string_view helpFolder;    // the edition's folder in the help file
    std::string_view iconName;      // the edition's icon
};

inline constexpr Edition kEditions[] = {
    {1, "-md:ipod", 22, "CLIPRUNNERIPOD-088FA840-B10D-11D3-BC36-028057709674", "::/CliprunneriPod/", "Z103"},
    {2, "-md:psp", 23, "CLIPRUNNERPSP-088FA840-B10D-11D3-BC36-028057709674", "::/CliprunnerPSP/", "Z104"},
    {5, "-md:zenvis", 26, "CLIPRUNNERZEN-088FA840-B10D-11D3-BC36-028057709674", "::/CliprunnerZen/", "Z105"},
    {6, "-md:archos", 24, "CLIPRUNNERARCHOS-088FA840-B10D-11D3-BC36-028057709674", "::/CliprunnerArchos/", "Z106"},
    {7, "-md:bberry", 25, "CLIPRUNNERBBERRY-088FA840-B10D-11D3-BC36-028057709674", "::/CliprunnerBBerry/", "Z107"},
    {8, "-md:ps3", 196, "CLIPRUNNERPS3-088FA840-B10D-11D3-BC36-028057709674", "::/CliprunnerPS3/", "Z108"},
    {9, "-md:xbox", 197, "CLIPRUNNERXBOX-088FA840-B10D-11D3-BC36-028057709674", "::/CliprunnerXbox/", "Z109"},
};

inline constexpr std::string_view kAllDevicesInstanceName = "CLIPRUNNER-088FA840-B10D-11D3-BC36-028057709674";
inline constexpr std::string_view kAllDevicesHelpFolder = "::/Framewright/Wizard/";
inline constexpr int kAllDevicesTitleId = 21;

// The edition of a device mode; null for the all-devices mode and for codes no edition uses.
inline const Edition* EditionOf(int deviceMode)
{
    for (const Edition& e : kEditions)
        if (e.deviceMode == deviceMode) return &e;
    return nullptr;
}

// The first edition whose option `argument` contains; null when it contains none.
inline const Edition* EditionInArgument(std::string_view argument)
{
    for (const Edition& e : kEditions)
        if (argument.find(e.option) != std::string_view::npos) return &e;
    return nullptr;
}
