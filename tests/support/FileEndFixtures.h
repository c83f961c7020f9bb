#pragma once

// Files whose last bytes are what ordinary tools leave there, made from a whole file's bytes:
// a note or padding after the last unit, an FLV's last tag size left out or a script tag after
// its last frame, a live Matroska file's clusters of unknown size, an Ogg file's Skeleton.

#include <string>

namespace testsupport {

// The text a download manager leaves after what it fetched: a few hundred bytes.
std::string withNote(std::string bytes);
// Zeros after the file: space a writer set aside and never filled.
std::string withZeros(std::string bytes);

// An FLV whose writer left out the size after its last tag.
std::string flvWithoutLastTagSize(std::string bytes);
// An FLV with an onMetaData script tag after its last frame, at that frame's time, as live
// recorders add when they stop.
std::string flvWithScriptTagAfter(std::string bytes);

// A Matroska file written live whose clusters state no size, as a browser's recorder writes
// them (each cluster's size made "unknown", its length kept).
std::string matroskaWithOpenClusters(std::string bytes);

// An Ogg file with a Skeleton stream before its own, as screen recorders write them: its head
// page first, a bone for each stream after the streams' first pages, then its end page.
std::string oggWithSkeleton(const std::string& bytes);

}  // namespace testsupport
