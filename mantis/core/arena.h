// A stack of scratch memory for one computation.  Blocks come from malloc in chunks; memory
// is taken and given back in last-in first-out order through marks, and everything goes back
// to the system when the arena is destroyed.  A failed allocation is reported (a null
// pointer), never thrown, and leaves the arena usable.
#pragma once
#include <cstddef>

#include "limb.h"

namespace mantis {

class Arena {
 public:
  // A position in the stack to come back to.
  struct Mark {
    void* chunk;
    std::size_t used;
  };

  // byte_limit caps the memory taken from the system (0: no cap); tests use it to make an
  // allocation fail at a chosen size.
  explicit Arena(std::size_t byte_limit = 0) : limit_(byte_limit) {}
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Room for n limbs, aligned for any limb or word access; null when memory runs out.
  Limb* limbs(Size n) { return static_cast<Limb*>(bytes(std::size_t(n) * sizeof(Limb))); }
  void* bytes(std::size_t n);

  Mark mark() const;
  void release(Mark m);

  // The most memory held from the system at once, chunk headers included.
  std::size_t peak_bytes() const { return peak_; }

 private:
  struct Chunk;
  Chunk* top_ = nullptr;
  std::size_t held_ = 0;
  std::size_t peak_ = 0;
  std::size_t limit_;
};

// Gives back everything taken after its construction when it goes out of scope.
class ArenaScope {
 public:
  explicit ArenaScope(Arena& a) : arena_(a), mark_(a.mark()) {}
  ~ArenaScope() { arena_.release(mark_); }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  Arena& arena_;
  Arena::Mark mark_;
};

}  // namespace mantis
