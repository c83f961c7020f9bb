/*
 * Turns a DVD-Video folder into a DvdDisc. It finds VIDEO_TS whatever its case, reads the region
 * byte straight from VIDEO_TS.IFO, and then opens the disc through libdvdread. Each title in the
 * VMG title table is built from its title set's IFO, which is opened once per set: its cells,
 * chapters, streams and palette. A title that cannot be built is kept as an incomplete placeholder
 * so numbering holds. Once all titles exist, checkReadable marks titles whose cells lie past the
 * VOB data and rejects scrambled video. Only then does placeByStreamClock re-place complete
 * titles' cells from their NAV packs.
 */
#include "platform/media/dvd/DvdScanner.h"

#include "platform/media/dvd/DvdCellClock.h"
#include "platform/media/dvd/DvdVobuFields.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/read/DvdSector.h"

#include <dvdread/ifo_types.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <strings.h>

namespace qorvel::media {

namespace fs = std::filesystem;

namespace {

// Fewer sectors are read when the first cell is shorter than this.
constexpr int kSectorsCheckedPerTitle = 32;

bool sameName(const fs::path& a, const char* b) { return ::strcasecmp(a.filename().c_str(), b) == 0; }

// The entry of `folder` called `name`, whatever its case.
std::optional<fs::path> childNamed(const fs::path& folder, const char* name, bool wantFolder)
{
    std::error_code ec;
    // A directory error simply ends the search, so an unreadable folder behaves like one without
    // the entry.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!sameName(it->path(), name)) continue;
        if (wantFolder ? it->is_directory(ec) : it->is_regular_file(ec)) return it->path();
    }
    return std::nullopt;
}

// `path` with each missing component replaced by an entry of another case, as a path written
// for a case-blind file system ("Video_ts/Video_ts.ifo") names it; unchanged when none fits.
fs::path resolveCaseless(const fs::path& path)
{
    std::error_code ec;
    // The recursion stops at an empty path, a path that exists, one with no filename, or a root.
    // For "Video_ts/Video_ts.ifo" on a disk holding "VIDEO_TS/VIDEO_TS.IFO", the parent is
    // resolved to VIDEO_TS first and the file is then matched inside it.
    if (path.empty() || fs::exists(path, ec) || !path.has_filename() || path.parent_path() == path) return path;
    fs::path parent = resolveCaseless(path.parent_path());
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
        if (sameName(it->path(), path.filename().c_str())) return it->path();
    return path;
}

// Swallows libdvdread's log output.
void discardLog(void*, dvd_logger_level_t, const char*, va_list) {}

// Two packed decimal digits: 0x59 gives 59.
int64_t bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// A dvd_time_t in 90 kHz ticks. The two high bits of the frame byte give the frame rate.
int64_t dvdTimeTicks(const dvd_time_t& t)
{
    // For example, 00:01:30 with frame byte 0xD5 has rate bits 3 and frames bcd(0x15) = 15. That
    // gives 90 * 90000 + 15 * 3003 = 8145045 ticks.
    int64_t seconds = bcd(t.hour) * 3600 + bcd(t.minute) * 60 + bcd(t.second);
    int64_t frames = bcd(t.frame_u & 0x3F);
    // 3003 ticks is one frame at 29.97 fps; 3600 is one frame at 25 fps.
    int64_t frameTicks = (t.frame_u >> 6) == 3 ? 3003 : 3600;
    return seconds * kDvdClock + frames * frameTicks;
}

uint16_t languageCode(uint8_t langType, uint16_t code)
{
    auto letter = [](int c) { return std::isalpha(c) != 0; };
    // A code counts only when the type is 1 and both bytes are letters; it is lowercased, so "EN"
    // gives "en".
    if (langType != 1 || !letter(code >> 8) || !letter(code & 0xFF)) return 0;
    return uint16_t(std::tolower(code >> 8) << 8 | std::tolower(code & 0xFF));
}

// `number` is the stream number from the program chain's audio control word. It is added to the
// base id of the stream's coding.
DvdAudioStream audioStream(const audio_attr_t& attr, int number)
{
    DvdAudioStream a;
    switch (attr.audio_format) {
        case 0:
            a.coding = DvdAudioCoding::Ac3;
            a.streamId = 0x80 + number;
            break;
        case 2:
            a.coding = DvdAudioCoding::Mpeg1;
            a.streamId = 0x1C0 + number;
            break;
        case 3:
            a.coding = DvdAudioCoding::Mpeg2;
            a.streamId = 0x1C0 + number;
            break;
        case 4:
            a.coding = DvdAudioCoding::Lpcm;
            a.streamId = 0xA0 + number;
            break;
        case 6:
            a.coding = DvdAudioCoding::Dts;
            a.streamId = 0x88 + number;
            break;
        // An id of 0 makes addStreams drop the stream.
        default:
            a.coding = DvdAudioCoding::Other;
            a.streamId = 0;
            break;
    }
    // The IFO stores the channel count minus one.
    a.channels = attr.channels + 1;
    a.sampleRate = attr.sample_frequency == 1 ? 96000 : 48000;
    a.languageCode = languageCode(attr.lang_type, attr.lang_code);
    return a;
}

std::vector<uint32_t> vobuStartsIn(const ifo_handle_t& vts, uint32_t first, uint32_t last)
{
    std::vector<uint32_t> starts;
    if (const vobu_admap_t* map = vts.vts_vobu_admap; map && map->vobu_start_sectors && map->last_byte >= 4) {
        // last_byte counts the 4-byte header, so last_byte = 11 gives (12 - 4) / 4 = 2 entries.
        size_t count = (map->last_byte + 1 - 4) / 4;
        for (size_t i = 0; i < count; ++i)
            if (uint32_t s = map->vobu_start_sectors[i]; s >= first && s <= last) starts.push_back(s);
        std::sort(starts.begin(), starts.end());
    }
    // The cell's first sector always leads, so even a cell missing from the map has one VOBU.
    if (starts.empty() || starts.front() != first) starts.insert(starts.begin(), first);
    return starts;
}

// Appends the cells of one program chain, the first angle of an angle block only. Returns,
// per cell of the chain, the index of the title cell that plays it.
std::vector<int> appendCells(const ifo_handle_t& vts, const pgc_t& pgc, DvdTitle& title)
{
    // Entries stay -1 only when the chain has no cell playback table.
    std::vector<int> map(pgc.nr_of_cells, -1);
    if (!pgc.cell_playback) return map;
    for (int c = 0; c < pgc.nr_of_cells; ++c) {
        const cell_playback_t& cp = pgc.cell_playback[c];
        bool laterAngle = cp.block_type == BLOCK_TYPE_ANGLE_BLOCK && cp.block_mode != BLOCK_MODE_FIRST_CELL;
        if (laterAngle || cp.last_sector < cp.first_sector) {
            // When no later cell is appended, this index equals cells.size(), and buildTitle drops
            // a chapter that points here.
            map[c] = int(title.cells.size());  // a chapter starting here starts at the next cell
            continue;
        }
        DvdCell cell;
        cell.firstSector = cp.first_sector;
        cell.lastSector = cp.last_sector;
        // Keeps the last VOBU's NAV sector inside the cell's own range.
        cell.lastVobuSector = std::clamp(cp.last_vobu_start_sector, cp.first_sector, cp.last_sector);
        cell.start = title.duration;
        // IFO time for now; placeByStreamClock replaces it for complete titles whose cell clocks
        // can be read.
        cell.duration = dvdTimeTicks(cp.playback_time);
        cell.vobuStarts = vobuStartsIn(vts, cp.first_sector, cp.last_sector);
        title.duration += cell.duration;
        map[c] = int(title.cells.size());
        title.cells.push_back(std::move(cell));
    }
    return map;
}

void addStreams(const ifo_handle_t& vts, const pgc_t& pgc, DvdTitle& title)
{
    const vtsi_mat_t& mat = *vts.vtsi_mat;
    // At most 8 audio and 32 subpicture entries are looked at.
    int audioCount = std::min<int>(mat.nr_of_vts_audio_streams, 8);
    for (int k = 0; k < audioCount; ++k) {
        uint16_t control = pgc.audio_control[k];
        // Bit 15 marks the stream present; bits 8 to 10 carry its stream number.
        if (!(control & 0x8000)) continue;
        DvdAudioStream a = audioStream(mat.vts_audio_attr[k], (control >> 8) & 7);
        if (a.streamId) title.audio.push_back(a);
    }
    int subpCount = std::min<int>(mat.nr_of_vts_subp_streams, 32);
    for (int k = 0; k < subpCount; ++k) {
        uint32_t control = pgc.subp_control[k];
        if (!(control & 0x80000000u)) continue;
        // A wide title takes its stream number from bits 16 to 20, and a 4:3 one from bits 24 to
        // 28.
        int number = title.wide ? (control >> 16) & 0x1F : (control >> 24) & 0x1F;
        const subp_attr_t& attr = mat.vts_subp_attr[k];
        title.subpictures.push_back({0x20 + number, languageCode(attr.type, attr.lang_code)});
    }
    for (size_t i = 0; i < title.palette.size(); ++i) title.palette[i] = pgc.palette[i];  // packed: no references
}

// Builds title `number` from its title set's part-of-title table: the program chains its
// chapters name, each once, in chapter order.
std::optional<DvdTitle> buildTitle(const ifo_handle_t& vts, const title_info_t& info, int number)
{
    const vts_ptt_srpt_t* ptts = vts.vts_ptt_srpt;
    const pgcit_t* pgcit = vts.vts_pgcit;
    if (!ptts || !pgcit || !vts.vtsi_mat || info.vts_ttn < 1 || info.vts_ttn > ptts->nr_of_srpts) return std::nullopt;
    const ttu_t& ttu = ptts->title[info.vts_ttn - 1];

    DvdTitle title;
    title.number = number;
    title.titleSet = info.title_set_nr;
    title.wide = vts.vtsi_mat->vts_video_attr.display_aspect_ratio == 3;
    title.frameRate = vts.vtsi_mat->vts_video_attr.video_format == 0 ? 30000.0 / 1001.0 : 25.0;

    // Each program chain is appended only once, however many chapters name it. Later chapters in
    // the same chain reuse its map.
    std::map<int, std::vector<int>> cellMaps;  // program chain number -> its cells' title indexes
    for (int p = 0; p < ttu.nr_of_ptts; ++p) {
        const ptt_info_t& ptt = ttu.ptt[p];
        if (ptt.pgcn < 1 || ptt.pgcn > pgcit->nr_of_pgci_srp) continue;
        const pgc_t* pgc = pgcit->pgci_srp[ptt.pgcn - 1].pgc;
        if (!pgc) continue;
        auto found = cellMaps.find(ptt.pgcn);
        if (found == cellMaps.end()) {
            // Only the first chain found supplies the audio, subpicture and palette data.
            if (cellMaps.empty()) addStreams(vts, *pgc, title);
            found = cellMaps.emplace(ptt.pgcn, appendCells(vts, *pgc, title)).first;
        }
        if (ptt.pgn < 1 || ptt.pgn > pgc->nr_of_programs || !pgc->program_map) continue;
        // program_map holds 1-based cell numbers of the chain.
        int pgcCell = pgc->program_map[ptt.pgn - 1] - 1;
        if (pgcCell < 0 || pgcCell >= int(found->second.size())) continue;
        int cell = found->second[pgcCell];
        // The chapter's start is the IFO-based start for now; placeCellsByClock recomputes it.
        if (cell < int(title.cells.size())) title.chapters.push_back({cell, title.cells[cell].start});
    }
    if (title.cells.empty()) return std::nullopt;
    // A chapter at cell 0 and time 0 is always present.
    if (title.chapters.empty() || title.chapters.front().firstCell != 0)
        title.chapters.insert(title.chapters.begin(), {0, 0});
    return title;
}

// Reads the first sectors of each title's first cell: a CSS disc scrambles every video pack.
HRESULT checkReadable(dvd_reader_t* reader, DvdDisc& disc)
{
    // Each title set's VOB file is opened once. Its size is -1 when the open or the size query
    // fails, which marks every title of that set incomplete.
    std::map<int, std::pair<DvdFilePtr, ssize_t>> vobs;  // title set -> its title VOBs and their size
    std::vector<uint8_t> buffer(kSectorsCheckedPerTitle * dvdsector::kSize);
    bool anyComplete = false;
    for (DvdTitle& title : disc.titles) {
        auto& [file, blocks] = vobs[title.titleSet];
        if (!file) {
            file.reset(DVDOpenFile(reader, title.titleSet, DVD_READ_TITLE_VOBS));
            blocks = file ? DVDFileSize(file.get()) : -1;
        }
        for (const DvdCell& cell : title.cells)
            if (blocks < 0 || cell.lastSector >= uint64_t(blocks)) title.complete = false;
        if (!title.complete) continue;
        anyComplete = true;

        const DvdCell& first = title.cells.front();
        uint64_t cellSectors = uint64_t(first.lastSector) - first.firstSector + 1;
        // count = min(32, sectors of the first cell).
        int count = int(std::min<uint64_t>(kSectorsCheckedPerTitle, cellSectors));
        ssize_t got = DVDReadBlocks(file.get(), int(first.firstSector), size_t(count), buffer.data());
        // A short read stops the whole scan with a library error.
        if (got != count) return MEDIA_E_LIBRARY;
        for (int s = 0; s < count; ++s)
            if (dvdsector::isScrambled(buffer.data() + size_t(s) * dvdsector::kSize)) return MEDIA_E_ENCRYPTED;
    }
    // Titles are kept even when incomplete, but at least one must be complete.
    return anyComplete ? S_OK : MEDIA_E_INVALID_DATA;
}

// A VOBU larger than this is not read for its pictures: its NAV pack's end time stands.
constexpr uint32_t kMaxVobuSectors = 2048;

// Places the cells of every title that can be read by the clock of their pictures, from the
// NAV packs of each cell's first and last VOBU; where a cell is followed by a new clock or ends
// the title, its last VOBU's pictures tell where it stops showing. Each is read once however
// many titles share the cell.
void placeByStreamClock(dvd_reader_t* reader, DvdDisc& disc)
{
    using Place = std::pair<int, uint32_t>;  // title set and sector
    struct Nav {
        uint32_t start = 0;
        uint32_t end = 0;
    };
    std::map<int, DvdFilePtr> vobs;  // title set -> its title VOBs
    // A failed read or a pack without both times is cached as empty, so it is not retried.
    std::map<Place, std::optional<Nav>> navs;
    std::map<Place, std::optional<uint32_t>> ends;  // by the last VOBU's sector
    for (DvdTitle& title : disc.titles) {
        if (!title.complete) continue;
        DvdFilePtr& file = vobs[title.titleSet];
        if (!file) file.reset(DVDOpenFile(reader, title.titleSet, DVD_READ_TITLE_VOBS));
        if (!file) continue;
        auto nav = [&](uint32_t sector) {
            // try_emplace adds an empty entry on the first visit only, and that is the only time
            // the sector is read.
            auto [found, added] = navs.try_emplace({title.titleSet, sector});
            uint8_t pack[dvdsector::kSize];
            if (added && DVDReadBlocks(file.get(), int(sector), 1, pack) == 1) {
                auto start = dvdsector::vobuStartPtm(pack), end = dvdsector::vobuEndPtm(pack);
                if (start && end) found->second = Nav{*start, *end};
            }
            return found->second;
        };
        auto readEnd = [&](const DvdCell& cell) -> std::optional<uint32_t> {
            const std::optional<Nav> last = nav(cell.lastVobuSector);
            if (!last) return std::nullopt;
            // Covers the sectors from the last VOBU's NAV pack through to the end of the cell.
            const uint32_t count = cell.lastSector - cell.lastVobuSector + 1;
            if (count > kMaxVobuSectors) return last->end;
            std::vector<uint8_t> sectors(size_t(count) * dvdsector::kSize);
            if (DVDReadBlocks(file.get(), int(cell.lastVobuSector), count, sectors.data()) != ssize_t(count))
                return last->end;
            const int64_t fields = dvdVobuFields(sectors.data(), count);
            if (fields <= 0) return last->end;
            // Each field is half a frame. For example, 24 fields at 25 fps give 24 * 90000 / 50 =
            // 43200 ticks, which are added to the last VOBU's start time.
            return uint32_t(last->start + int64_t(double(fields) * kDvdClock / (2.0 * title.frameRate) + 0.5));
        };
        auto shownEnd = [&](size_t index) {
            const DvdCell& cell = title.cells[index];
            // Keyed by the last VOBU's sector, so a cell shared by several titles is read once.
            // placeCellsByClock calls this only when a cell does not run on into the next.
            auto [found, added] = ends.try_emplace({title.titleSet, cell.lastVobuSector});
            if (added) found->second = readEnd(cell);
            return found->second;
        };
        std::vector<DvdCellClock> clocks;
        for (const DvdCell& cell : title.cells) {
            DvdCellClock& clock = clocks.emplace_back();
            // Start comes from the first VOBU and end from the last VOBU; either stays unknown
            // when its NAV pack cannot be read.
            if (auto first = nav(cell.firstSector)) clock.start = first->start;
            if (auto last = nav(cell.lastVobuSector)) clock.lastVobuEnd = last->end;
        }
        placeCellsByClock(title, clocks, shownEnd);
    }
}

}  // namespace

std::optional<fs::path> DvdScanner::findVideoTs(const fs::path& path)
{
    std::error_code ec;
    fs::path p = path;
    // "dir/" has an empty filename; its parent_path is "dir".
    if (!p.empty() && !p.has_filename()) p = p.parent_path();  // a trailing separator
    p = resolveCaseless(p);
    // A file given directly is replaced by the folder holding it.
    if (fs::is_regular_file(p, ec)) p = p.parent_path();
    if (!fs::is_directory(p, ec)) return std::nullopt;
    if (childNamed(p, "VIDEO_TS.IFO", false)) return p;
    // Accepts either the folder holding VIDEO_TS.IFO or a folder with a VIDEO_TS child that holds
    // it.
    if (auto inner = childNamed(p, "VIDEO_TS", true); inner && childNamed(*inner, "VIDEO_TS.IFO", false)) return inner;
    return std::nullopt;
}

std::optional<uint8_t> DvdScanner::readRegionMask(const fs::path& videoTs)
{
    auto ifo = childNamed(videoTs, "VIDEO_TS.IFO", false);
    if (!ifo) return std::nullopt;
    std::ifstream in(*ifo, std::ios::binary);
    char head[0x24] = {};
    // The file must be at least 0x24 bytes and start with the "DVDVIDEO-VMG" tag. The region byte
    // sits at offset 0x23.
    if (!in.read(head, sizeof head) || std::string_view(head, 12) != "DVDVIDEO-VMG") return std::nullopt;
    return uint8_t(head[0x23]);
}

DvdScanner::Result DvdScanner::scan(const fs::path& path, const Progress& progress)
{
    Result result;
    auto videoTs = findVideoTs(path);
    if (!videoTs) {
        result.hr = HRESULT_FILE_NOT_FOUND;
        return result;
    }
    result.disc.videoTs = *videoTs;
    auto region = readRegionMask(*videoTs);
    result.disc.regionMask = region.value_or(0);
    if (!region) {
        result.hr = MEDIA_E_INVALID_DATA;
        return result;
    }

    // Given the VIDEO_TS folder itself, libdvdread finds the files in it whatever their case.
    static const dvd_logger_cb quiet{discardLog};
    DvdReaderPtr reader(DVDOpen2(nullptr, &quiet, videoTs->c_str()));
    if (!reader) {
        result.hr = MEDIA_E_LIBRARY;
        return result;
    }
    IfoHandlePtr vmg(ifoOpen(reader.get(), 0));
    if (!vmg || !vmg->tt_srpt || !vmg->tt_srpt->title) {
        result.hr = MEDIA_E_INVALID_DATA;
        return result;
    }

    std::map<int, IfoHandlePtr> titleSets;
    const tt_srpt_t& table = *vmg->tt_srpt;
    for (int i = 0; i < table.nr_of_srpts; ++i) {
        // Titles report 0 to 89 percent; for example, four titles report 0, 22, 45 and 67. The
        // value 100 is sent only after the checks.
        if (progress && !progress(i * 90 / table.nr_of_srpts)) {
            result.hr = E_ABORT;
            return result;
        }
        const title_info_t& info = table.title[i];
        // A title set number of 0 is never opened, so its titles become placeholders. A set that
        // failed to open is tried again for its next title.
        IfoHandlePtr& vts = titleSets[info.title_set_nr];
        if (!vts && info.title_set_nr > 0) vts.reset(ifoOpen(reader.get(), info.title_set_nr));
        std::optional<DvdTitle> title = vts ? buildTitle(*vts, info, i + 1) : std::nullopt;
        if (!title) {
            // Keep the numbering of the disc: an unreadable title stays, empty and unplayable.
            title.emplace();
            title->number = i + 1;
            title->titleSet = info.title_set_nr;
            title->complete = false;
        }
        result.disc.titles.push_back(std::move(*title));
    }
    if (result.disc.titles.empty()) {
        result.hr = MEDIA_E_INVALID_DATA;
        return result;
    }
    result.hr = checkReadable(reader.get(), result.disc);
    // Cells are re-placed only after the disc has proved readable and unscrambled.
    if (SUCCEEDED(result.hr)) placeByStreamClock(reader.get(), result.disc);
    if (SUCCEEDED(result.hr) && progress && !progress(100)) result.hr = E_ABORT;
    // The reader is handed out only on success; otherwise it closes when `reader` goes out of
    // scope.
    if (SUCCEEDED(result.hr)) result.reader = std::move(reader);
    return result;
}

}  // namespace qorvel::media
