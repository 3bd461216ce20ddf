#include "engine/core/ComponentPool.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VESK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_UNDER_ASAN 1
#endif
#endif

namespace engine {

namespace {

#ifdef VESK_UNDER_ASAN
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr size_t kGranule = 16;
constexpr size_t kLargest = 512;  // bigger components come from the heap
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
};

struct Pools {
    std::array<std::array<SizeClass, kLargest / kGranule>, ComponentPool::kLaneCount> lanes;
    std::vector<std::unique_ptr<char[]>> chunks;  // kept for the life of the process
};

Pools& ThePools() {
    static Pools* pools = new Pools;  // never destroyed: components may outlive static teardown
    return *pools;
}

size_t ClassOf(size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* ComponentPool::Allocate(size_t size, Lane lane) {
    if (!kPooled || size == 0 || size > kLargest)
        return ::operator new(size);
    SizeClass& cls = ThePools().lanes[lane][ClassOf(size)];
    if (cls.free != nullptr) {
        FreeBlock* block = cls.free;
        cls.free = block->next;
        return block;
    }
    size_t blockSize = (ClassOf(size) + 1) * kGranule;
    if (cls.cursor == nullptr || cls.cursor + blockSize > cls.end) {
        auto& chunk = ThePools().chunks.emplace_back(new char[kChunkBytes]);
        cls.cursor = chunk.get();
        cls.end = cls.cursor + kChunkBytes;
    }
    void* block = cls.cursor;
    cls.cursor += blockSize;
    return block;
}

void ComponentPool::Release(void* block, size_t size, Lane lane) noexcept {
    if (block == nullptr)
        return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    SizeClass& cls = ThePools().lanes[lane][ClassOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = cls.free;
    cls.free = freed;
}

}  // namespace engine
