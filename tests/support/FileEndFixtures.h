#pragma once

// Files whose last bytes are what ordinary tools leave there, made from a whole file's bytes:
// a note or padding after the last unit, an FLV's last tag size left out or a script tag after
// its last frame, a live Matroska file's segment and clusters of unknown size, a Matroska file
// without its index, an Ogg file's Skeleton.

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

// The text a download manager leaves after what it fetched: a few hundred bytes.
std::string withNote(std::string bytes);
// Zeros after the file: space a writer set aside and never filled.
std::string withZeros(std::string bytes);
// An 8-byte head that starts like an MP4 box (its size, in 32 bits, and its four-letter
// type) and 600 bytes after the file: a box that runs past the file's end.
std::string withBoxHead(std::string bytes, uint32_t size, const char* type);

// An FLV whose writer left out the size after its last tag.
std::string flvWithoutLastTagSize(std::string bytes);
// An FLV with an onMetaData script tag after its last frame, at that frame's time, as live
// recorders add when they stop.
std::string flvWithScriptTagAfter(std::string bytes);

// A Matroska file written live whose clusters state no size, as a browser's recorder writes
// them (each cluster's size made "unknown", its length kept).
std::string matroskaWithOpenClusters(std::string bytes);
// A Matroska file as a recorder stopped abruptly leaves it: neither its segment nor its
// clusters state their size (each made "unknown", its length kept).
std::string matroskaOfUnknownSizes(std::string bytes);

// An ordinary Matroska file as its writer leaves it when killed: the segment's size still
// unknown, as the writer states it last, and the file cut in its last cluster, in the middle of
// a block or (`onABlock`) after the last whole block before the middle.
std::string matroskaCrashedInLastCluster(std::string bytes, bool onABlock);

// An ordinary Matroska file, its segment's size stated, without its index: as a writer that
// leaves the index out writes it (the cues at its end taken away, the segment's size and its seek
// head made to agree), or (`asVoid`) with the cues turned into padding of the same size, which
// the seek head still names.
std::string matroskaWithoutCues(std::string bytes, bool asVoid);

// An ordinary Matroska file whose segment states its duration as the span from its first block
// on, as some writers state it, rather than as the time its last block ends: the duration less
// `firstMs`, the first block's time (the segment's clock ticking in milliseconds).
std::string matroskaDurationAsSpan(std::string bytes, double firstMs);
// `matroska` so stated, written once beside the test media.
std::filesystem::path spanStatedCopy(const std::filesystem::path& matroska);

// A fragmented MP4 as a stream saved from its middle leaves it: its ftyp and moov, then only
// its last `count` fragments (moof and mdat), whose times run on from the stream's start.
std::string mp4OfLastFragments(const std::string& bytes, int count);

// An Ogg file with a Skeleton stream before its own, as screen recorders write them: its head
// page first, a bone for each stream after the streams' first pages, then its end page.
std::string oggWithSkeleton(const std::string& bytes);

}  // namespace testsupport
