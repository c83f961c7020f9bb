/*
 * A thread-local pointer holds the options in force; each Scope swaps its own in and puts back the
 * one before, so Scopes nest, and current copies them only for a matching, non-empty path.
 */
#include "platform/media/read/ReaderOpenOptions.h"

#include <utility>

namespace qorvel::media {

namespace {
thread_local const ReaderOpenOptions* inForce = nullptr;
}  // namespace

ReaderOpenOptions::Scope::Scope(const ReaderOpenOptions& options) : previous_(std::exchange(inForce, &options)) {}

ReaderOpenOptions::Scope::~Scope() { inForce = previous_; }

ReaderOpenOptions ReaderOpenOptions::current(const std::string& path)
{
    if (inForce && !path.empty() && inForce->path == path) return *inForce;
    ReaderOpenOptions none;
    none.path = path;
    return none;
}

}  // namespace qorvel::media
