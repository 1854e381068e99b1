/*
 * Hands out 64-byte-aligned blocks by advancing an offset in the newest of a linked list of malloc
 * chunks. bytes() pushes a chunk when the current one lacks room, and release() pops chunks back
 * to a mark. A block therefore stays valid only until an older mark is released.
 */
#include "arena.h"

#include <cstdlib>

namespace mantis {

namespace {
// Small requests share chunks of this size; a larger request gets a chunk of its own.
constexpr std::size_t chunk_bytes = std::size_t(1) << 18;
constexpr std::size_t alignment = 64;

// Works because alignment is a power of two: 1 becomes 64, 65 becomes 128.
std::size_t round_up(std::size_t n) { return (n + alignment - 1) & ~(alignment - 1); }
}  // namespace

struct Arena::Chunk {
  Chunk* below;
  std::size_t capacity;  // usable bytes after the header
  std::size_t used;
  std::size_t total;  // bytes taken from the system
};

namespace {
constexpr std::size_t header_bytes = (sizeof(void*) * 4 + alignment - 1) & ~(alignment - 1);
}

Arena::~Arena() {
  while (top_ != nullptr) {
    Chunk* below = top_->below;
    std::free(top_);
    top_ = below;
  }
}

void* Arena::bytes(std::size_t n) {
  n = round_up(n == 0 ? 1 : n);
  if (top_ == nullptr || top_->capacity - top_->used < n) {
    std::size_t capacity = n > chunk_bytes ? n : chunk_bytes;
    // The spare alignment bytes let base move up by as much as 63 without eating into capacity.
    std::size_t total = header_bytes + capacity + alignment;
    if (limit_ != 0 && held_ + total > limit_) return nullptr;
    void* raw = std::malloc(total);
    if (raw == nullptr) return nullptr;
    Chunk* c = static_cast<Chunk*>(raw);
    c->below = top_;
    c->capacity = capacity;
    c->used = 0;
    c->total = total;
    top_ = c;
    held_ += total;
    if (held_ > peak_) peak_ = held_;
  }
  char* base = reinterpret_cast<char*>(top_) + header_bytes;
  std::size_t misalign = reinterpret_cast<std::uintptr_t>(base) % alignment;
  if (misalign != 0) base += alignment - misalign;
  void* p = base + top_->used;
  top_->used += n;
  return p;
}

Arena::Mark Arena::mark() const { return Mark{top_, top_ != nullptr ? top_->used : 0}; }

void Arena::release(Mark m) {
  // A mark taken on an empty arena holds a null chunk, so the loop then frees every chunk.
  while (top_ != nullptr && top_ != m.chunk) {
    Chunk* below = top_->below;
    held_ -= top_->total;
    std::free(top_);
    top_ = below;
  }
  if (top_ != nullptr) top_->used = m.used;
}

}  // namespace mantis
