/*
 * Hands out one fixed buffer again and again as the documents' value pool.
 */
#include "json/json_arena.h"

namespace loom {

JsonArena::JsonArena() : buffer_(new char[kPoolBytes]), pool_(buffer_.get(), kPoolBytes) {}

rapidjson::MemoryPoolAllocator<>& JsonArena::FreshPool() {
  pool_.Clear();
  return pool_;
}

}  // namespace loom
