/*
 * Fills the H.264 and WMV settings records from small XML documents, each a root element with a
 * name attribute and one child element per setting. readDocument parses the given text, or the
 * built-in template when the text is empty, and checks the root's name. Only then does it walk the
 * codec's field table and store every field flagged InDocument, using the field's document default
 * when the element is missing or not a 32-bit integer. The Is…Xml tests run the same parse and
 * name check without touching a record, and the Init functions load the built-in templates.
 */
#include "settings/CodecSettingsDocuments.h"

#include "settings/FileValue.h"
#include "settings/ProfileFields.h"
#include "settings/SettingsNames.h"

#include <pugixml.hpp>

#include <limits>
#include <span>
#include <string>

// The built-in documents. Only the element names and texts matter; the blanks between the
// elements carry no meaning.
constinit const std::string_view H264CodecSettingsTemplate =
    "<CodecSettings name=\"H264\">"
    "\t<EncodingType>0</EncodingType>\t<NumPass>1</NumPass>\t<Fast1Pass>0</Fast1Pass>"
    "\t<UpdateStats>-1</UpdateStats>\t<VideoBitrate>2500</VideoBitrate>\t<DesiredQuant>26</DesiredQuant>"
    "\t<NumThreads>1</NumThreads>\t<NoiseReduction>0</NoiseReduction>\t<RefMax>1</RefMax>"
    "\t<MinKeyInterval>25</MinKeyInterval>\t<MaxKeyInterval>250</MaxKeyInterval>"
    "\t<SceneCutThreshold>40</SceneCutThreshold>\t<QPMin>10</QPMin>\t<QPMax>51</QPMax>\t<QPStep>4</QPStep>"
    "\t<DeblockingFilter>-1</DeblockingFilter>\t<Strength>0</Strength>\t<Threshold>0</Threshold>"
    "\t<Cabac>-1</Cabac>\t<Trellis>-1</Trellis>\t<ChromaME>-1</ChromaME>\t<KeyframeBoost>40</KeyframeBoost>"
    "\t<BFrameReduction>30</BFrameReduction>\t<CurveComp>60</CurveComp>\t<SARX>1</SARX>\t<SARY>1</SARY>"
    "\t<BVOPMaxFrames>0</BVOPMaxFrames>\t<BVOPWeightedBipredictional>-1</BVOPWeightedBipredictional>"
    "\t<BVOPReference>0</BVOPReference>\t<BVOPAdaptive>-1</BVOPAdaptive>"
    "\t<BVOPBidirectionalME>0</BVOPBidirectionalME>\t<BVOPBias>0</BVOPBias>\t<DirectMode>1</DirectMode>"
    "\t<PartitionDecision>4</PartitionDecision>\t<MEMethod>1</MEMethod>\t<MERange>16</MERange>"
    "\t<BSub16x16>-1</BSub16x16>\t<PSub16x16>-1</PSub16x16>\t<PSub8x8>0</PSub8x8>\t<I4x4>-1</I4x4>"
    "\t<I8x8>-1</I8x8>\t<DCT8x8>0</DCT8x8>\t<MixedRef>0</MixedRef>\t<LevelIDC>51</LevelIDC>"
    "\t<StatFileName>\"c:/h264.pass\"</StatFileName>"
    "</CodecSettings>";

// constinit makes both templates constant-initialised, so code running during static
// initialisation in other files already sees their text.
constinit const std::string_view WMVCodecSettingsTemplate =
    "<CodecSettings name=\"WMV\">"
    "\t<BufferWindow>3000</BufferWindow>\t<ColorSpace>-2147483584</ColorSpace>\t<Format>0</Format>"
    "\t<HasSMPTE>0</HasSMPTE>\t<IsVBR>0</IsVBR>\t<KeyInterval>8</KeyInterval>"
    "\t<MaxBitrate>1000000</MaxBitrate>\t<MaxBuffer>0</MaxBuffer>\t<Mode>0</Mode>\t<Quality>100</Quality>"
    "</CodecSettings>";

namespace {

bool parse(pugi::xml_document& document, std::string_view text)
{
    // The length is passed explicitly, so the view needs no terminating zero.
    return document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
}

// Only ASCII lower-case letters of the attribute are raised, and expected is compared as given, so
// it matches only when written in capitals; e.g. name="h264" matches "H264".
bool hasCodecName(const pugi::xml_document& document, std::string_view expected)
{
    pugi::xml_attribute name = document.document_element().attribute(xmlname::name);
    if (!name) return false;
    std::string upper = name.value();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper == expected;
}

bool isCodecXml(std::string_view text, std::string_view expected)
{
    pugi::xml_document document;
    // Unlike readDocument, this rejects an empty text instead of replacing it with a built-in
    // document.
    return !text.empty() && parse(document, text) && hasCodecName(document, expected);
}

// The integer of the root's first child element of that name, or the default.
int64_t readIntElement(const pugi::xml_document& document, const char* name, int32_t defaultValue)
{
    // Looks only among the root's direct children.
    auto value = FileValue::element(document.document_element(), name);
    try {
        // A non-integer or out-of-range text makes int32 throw. The throw is caught, so one bad
        // key falls back to its default instead of failing the whole document.
        return value.present() ? value.int32() : defaultValue;
    } catch (const ProfileFileError&) {
        return defaultValue;
    }
}

template <class Record>
bool readDocument(Record& record, std::string_view text, std::string_view builtIn, std::string_view codecName,
                  std::span<const profilefields::Field> fields)
{
    pugi::xml_document document;
    if (text.empty()) text = builtIn;
    // Both checks come before any store, so a rejected text leaves the record as it was.
    if (!parse(document, text) || !hasCodecName(document, codecName)) return false;
    for (const auto& field : fields)
        if (field.uses & profilefields::InDocument)
            profilefields::store(profilefields::refer(record, field.member),
                                 readIntElement(document, field.name, field.documentDefault));
    return true;
}

}  // namespace

bool ReadH264Settings(tH264Settings& record, std::string_view text)
{
    return readDocument(record, text, H264CodecSettingsTemplate, xmlname::kH264DocumentName,
                        profilefields::h264Fields());
}

bool ReadWMVSettings(tWMVSettings& record, std::string_view text)
{
    return readDocument(record, text, WMVCodecSettingsTemplate, xmlname::kWMVDocumentName, profilefields::wmvFields());
}

bool IsH264SettingsXml(std::string_view text) { return isCodecXml(text, xmlname::kH264DocumentName); }
bool IsWMVSettingsXml(std::string_view text) { return isCodecXml(text, xmlname::kWMVDocumentName); }

// Reads the built-in template; the boolean result is dropped.
void InitH264Defaults(tH264Settings& record) { ReadH264Settings(record); }
void InitWMVDefaults(tWMVSettings& record) { ReadWMVSettings(record); }
