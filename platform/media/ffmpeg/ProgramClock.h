#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qorvel::media {

// The clock an MPEG-TS carries in its packets' adaptation fields (PCR) and an MPEG-PS in its
// pack headers (SCR), read from the file's bytes: the clock every stream's times are read
// against, which a reader follows to know which clock a packet is on. FFmpeg's demuxers keep it
// to themselves.
class ProgramClock {
public:
    // `pcrPid`: the transport stream's clock PID (negative: any). False where the file is not
    // MPEG-TS or PS, or cannot be read: nothing is known of its clock.
    bool open(const std::string& path, bool transport, int pcrPid = -1);
    bool known() const { return bool(file_); }
    // Whether the clock steps back by more than `backMs` or ahead by more than `aheadMs` between
    // the references from byte `from` on and the first at or after byte `to` (looked for as far
    // on as the standard's longest interval between two takes at any rate a file is written
    // with): +1 yes (a new clock starts there), 0 no (it runs on), -1 not known.
    int jumpsBetween(int64_t from, int64_t to, double backMs, double aheadMs);

private:
    struct Reference {
        int64_t pos;
        double ms;
    };
    // Reads the block at `pos` and the references that start in it.
    bool load(int64_t pos);
    void scanTransport();
    void scanProgram();

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    bool transport_ = true;
    int pcrPid_ = -1;
    int packetSize_ = 188;
    std::vector<uint8_t> block_;
    int64_t blockPos_ = -1;
    std::vector<Reference> found_;  // in the block, ascending
};

}  // namespace qorvel::media
