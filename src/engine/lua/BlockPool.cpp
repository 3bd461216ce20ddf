/*
 * Serves Lua's memory requests from free lists and slabs for blocks of up to 512 bytes, and from
 * malloc, realloc and free above that. Reallocate picks the path from the sizes Lua passes, since
 * blocks carry no header; a wrong old size would put a block on the wrong list.
 */
#include "engine/lua/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_LUA_POOLING 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_LUA_POOLING 0
#endif
#endif
#ifndef VESK_LUA_POOLING
#define VESK_LUA_POOLING 1
#endif

namespace lua::detail {

bool BlockPool::pooledByDefault() {
    return VESK_LUA_POOLING != 0;
}

BlockPool::~BlockPool() {
    for (void* slab : m_slabs)
        std::free(slab);
}

void* BlockPool::LuaAlloc(void* pool, void* block, size_t oldSize, size_t size) {
    return static_cast<BlockPool*>(pool)->Reallocate(block, oldSize, size);
}

void* BlockPool::AllocateSmall(size_t size) {
    size_t cls = ClassOf(size);
    if (FreeBlock* block = m_free[cls]) {
        m_free[cls] = block->next;
        return block;
    }
    size_t bytes = cls * kGranule;
    // Before the first slab both pointers are null, so the room is 0 and a slab is made.
    if (static_cast<size_t>(m_end - m_next) < bytes) {
        // The old slab's tail becomes a free block of whatever class it fits.
        if (size_t rest = static_cast<size_t>(m_end - m_next); rest >= kGranule) {
            // With 48 bytes left and 100 wanted (class 7, 112 bytes), the tail joins class 3.
            FreeSmall(m_next, rest / kGranule * kGranule);
        }
        void* slab = std::malloc(kSlabSize);
        if (!slab)
            return nullptr;
        m_slabs.push_back(slab);
        m_next = static_cast<char*>(slab);
        m_end = m_next + kSlabSize;
    }
    void* block = m_next;
    m_next += bytes;
    return block;
}

void BlockPool::FreeSmall(void* block, size_t size) {
    size_t cls = ClassOf(size);
    // The link overwrites the start of the freed block, so its contents are gone after this.
    auto* free = static_cast<FreeBlock*>(block);
    free->next = m_free[cls];
    m_free[cls] = free;
}

void* BlockPool::Reallocate(void* block, size_t oldSize, size_t size) {
    if (size != 0)
        ++m_allocations;
    if (!m_pooled) {
        if (size == 0) {
            std::free(block);
            return nullptr;
        }
        return std::realloc(block, size);
    }
    if (!block)
        oldSize = 0;  // then it is a type tag, not a size
    const bool wasSmall = block && oldSize <= kMaxSmall;
    if (size == 0) {
        if (wasSmall) {
            FreeSmall(block, oldSize);
        } else {
            std::free(block);
        }
        return nullptr;
    }
    if (size <= kMaxSmall) {
        // Growing from 100 to 112 bytes stays in class 7, so the block keeps its address.
        if (wasSmall && ClassOf(size) == ClassOf(oldSize))
            return block;
        void* fresh = AllocateSmall(size);
        if (fresh && block) {
            std::memcpy(fresh, block, std::min(oldSize, size));
            Reallocate(block, oldSize, 0);
        }
        return fresh;
    }
    if (block && !wasSmall)
        return std::realloc(block, size);
    // Growing out of the pool: the new size is above 512 and the old one is not, so the whole old
    // block fits. If malloc fails, the old block stays valid.
    void* fresh = std::malloc(size);
    if (fresh && block) {
        std::memcpy(fresh, block, oldSize);
        FreeSmall(block, oldSize);
    }
    return fresh;
}

}  // namespace lua::detail
