#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lua::detail {

// The allocator of one Lua state. Scripts allocate mostly small, short-lived blocks (tables,
// strings, closures), and Lua tells the size of every block it frees, so small blocks come from
// per-size free lists carved out of large slabs: no header, no search, and neighbours in
// memory. Larger blocks go to the system allocator. Slabs are kept until the pool is destroyed
// (after the state is closed); a state's small-block memory is bounded by its peak use.
// Main thread only, like the state.
class BlockPool {
public:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kMaxSmall = 512;
    static constexpr size_t kSlabSize = 64 * 1024;

    // Sanitizer builds send every block to the system, so that its checks see Lua's memory too.
    explicit BlockPool(bool pooled = pooledByDefault()) : m_pooled(pooled) {}
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // The lua_Alloc contract: free when `size` is 0, allocate when `block` is null (then
    // `oldSize` is a type tag), reallocate otherwise. Null when out of memory.
    void* Reallocate(void* block, size_t oldSize, size_t size);
    static void* LuaAlloc(void* pool, void* block, size_t oldSize, size_t size);

    static bool pooledByDefault();
    size_t slabCount() const { return m_slabs.size(); }
    // Blocks handed out or grown so far: a cheap way to tell that the scripts allocated.
    uint64_t allocations() const { return m_allocations; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr size_t kClasses = kMaxSmall / kGranule + 1;

    static size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule; }
    void* AllocateSmall(size_t size);
    void FreeSmall(void* block, size_t size);

    bool m_pooled;
    uint64_t m_allocations = 0;
    FreeBlock* m_free[kClasses] = {};
    char* m_next = nullptr;  // the unused end of the newest slab
    char* m_end = nullptr;
    std::vector<void*> m_slabs;
};

}  // namespace lua::detail
