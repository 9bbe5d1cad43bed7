#pragma once

// What parsing a document allocates, kept for the next document: a pass over
// many files parses one document after another, and would otherwise allocate
// and free the same pool and parse stack for each.

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <memory>
#include <string>

namespace loom {

/// A value pool and a reader shared by the documents of one thread, one document at a time.
class JsonArena {
 public:
  JsonArena();
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;

  /// The pool for the next document, emptied of the previous one's values,
  /// which must no longer be used.
  rapidjson::MemoryPoolAllocator<>& FreshPool();
  /// The reader, whose stack is kept from one parse to the next.
  rapidjson::Reader& Reader() { return reader_; }
  /// The buffer a document's text is copied into to be parsed in place, its
  /// strings then read where they lie; kept from one document to the next.
  std::string& Text() { return text_; }

 private:
  // Large enough for the values of a typical document; a larger one takes
  // further chunks, freed before the next document.
  static constexpr size_t kPoolBytes = size_t{64} << 10;
  std::unique_ptr<char[]> buffer_;
  rapidjson::MemoryPoolAllocator<> pool_;
  rapidjson::Reader reader_;
  std::string text_;
};

}  // namespace loom
