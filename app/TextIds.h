#pragma once

// The localised texts every window reads from the language file, by window and IDS_ number.
// The shipped language file is checked against these lists, so a window asking for a text
// the file lacks fails a test rather than showing an empty caption.

#include <span>
#include <string>
#include <string_view>

namespace textids {

inline std::string Key(int id) { return "IDS_" + std::to_string(id); }

// The main window's 119 texts, read once when it is built.
inline constexpr int MainWindow[] = {
    11,  53,  21,  17,  18,  20,  12,  14,  15,  16,  29,  30,  31,  32,  33,  192, 100, 101, 35,  36,
    88,  89,  90,  91,  102, 38,  41,  42,  43,  44,  47,  48,  56,  57,  58,  104, 59,  60,  61,  62,
    69,  70,  40,  72,  73,  74,  77,  78,  79,  190, 83,  84,  49,  85,  184, 103, 183, 106, 108, 188,
    187, 111, 92,  93,  94,  95,  117, 123, 118, 119, 120, 121, 122, 124, 125, 126, 127, 128, 98,  99,
    129, 96,  97,  137, 133, 134, 181, 182, 206, 207, 208, 209, 194, 193, 180, 179, 178, 177, 176, 175,
    174, 172, 171, 170, 169, 173, 203, 204, 205, 210, 235, 236, 211, 136, 63,  262, 264, 263, 265,
};
// Read by the main window when needed: edition titles, the edition layout's captions, the
// missing-folder message, the browse entry and the twelve device categories.
inline constexpr int MainWindowOnDemand[] = {
    22,
    23,
    24,
    25,
    26,
    196,
    197,
    28,
    52,
    112,
    113,
    114,
    115,
    116,
    250,
    251,
    252,
    253,
    254,
    255,
    256,
    257,
    258,
    259,
    260,
    261,
    // Words of the source panel and the lists, the internal-error line, the code line, the unsaved
    // preset's message, the units, the seven languages' names.
    400,
    401,
    402,
    403,
    404,
    405,
    434,
    435,
    436,
    437,
    // The capacity units and the CD counts of the simple mode's lists.
    440,
    441,
    442,
    443,
    410,
    411,
    412,
    413,
    414,
    415,
    416,
    420,
    421,
    422,
    423,
    424,
    425,
    426,
    427,
    428,
    429,
    430,
    431,
    432,
    433,
};
inline constexpr int MessageDlg[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 20, 21, 22, 23, 25, 33, 34, 35, 36};
inline constexpr int About[] = {7, 12};
inline constexpr int TitlesForm[] = {1};
inline constexpr int Shutdown[] = {88,  89,  90,  91,  188, 187, 94,  95,  98,  99,  96,  97,  100, 101, 235, 236,
                                   208, 206, 209, 207, 1,   111, 117, 21,  190, 74,  73,  192, 211, 2,   37,  35,
                                   22,  23,  24,  25,  26,  196, 197, 400, 405, 423, 424, 425, 426, 427, 428, 429};
inline constexpr int XvidHints[] = {136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146,
                                    147, 148, 149, 150, 151, 152, 153, 154, 155, 156};
inline constexpr int H264Captions[] = {200, 201, 202};
inline constexpr int SavePreset[] = {158, 159, 160, 161, 162};
inline constexpr int RegionNotice[] = {1, 2, 3, 4};
inline constexpr int RegionChange[] = {1};

struct FormTexts {
    std::string_view form;
    std::span<const int> ids;
};

inline constexpr FormTexts All[] = {
    {"TfrmMain", MainWindow},           {"TfrmMain", MainWindowOnDemand},
    {"TFormMessageDlg", MessageDlg},    {"TFormAbout", About},
    {"TfrmTitlesForm", TitlesForm},     {"TFormShutdown", Shutdown},
    {"TfrmXVIDConfigure", XvidHints},   {"TfrmSettingsH264", H264Captions},
    {"TfrmSavePreset", SavePreset},     {"TfrmRegion", RegionNotice},
    {"TfrmRegionChange", RegionChange},
};

}  // namespace textids
