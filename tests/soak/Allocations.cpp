/*
 * Replaces the global operator new and delete so that allocations through them add one to a shared
 * counter, which HeapAllocations reads. Plain malloc calls reach the same counter by a route fixed
 * at compile time: the AddressSanitizer hook, which CountMallocToo has to install first, or the
 * linker's wrapped functions, which need no call. Releases leave the counter alone, so it does not
 * tell how many blocks are live.
 */
#include "Allocations.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC installs no header for it): calls the
// hooks on every allocation and release its allocator makes.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {
long allocations = 0;

void* CountedAlloc(size_t size)
{
    allocations++;
    // Size 0 asks for 1 byte, because malloc(0) may return null, which would look like a failure
    // and throw.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Over-aligned blocks come from plain malloc (Windows has no aligned_alloc
// that free() can release): the block is over-allocated, and the address
// malloc gave is kept just before the aligned one for the release.
void* CountedAlignedAlloc(size_t size, std::align_val_t align)
{
    allocations++;
    const size_t a = static_cast<size_t>(align);
    if (void* raw = std::malloc(size + a + sizeof(void*))) {
        char* start = static_cast<char*>(raw) + sizeof(void*);
        // With 8-byte pointers, size 100 and alignment 32, malloc gets 140 bytes. A raw address of
        // 0x1010 makes start 0x1018, the pad 8 and the result 0x1020, with raw kept at 0x1018.
        const size_t pad = (a - reinterpret_cast<uintptr_t>(start) % a) % a;
        void** aligned = reinterpret_cast<void**>(start + pad);
        aligned[-1] = raw;
        return aligned;
    }
    throw std::bad_alloc();
}

void AlignedFree(void* p)
{
    // Deleting null is allowed, and it has no stored address in front of it to read.
    if (p)
        std::free(static_cast<void**>(p)[-1]);
}
}  // namespace

void* operator new(size_t size)
{
    return CountedAlloc(size);
}
void* operator new[](size_t size)
{
    return CountedAlloc(size);
}
// Calls malloc itself, since CountedAlloc throws on failure and that would end the program inside
// a noexcept function.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    allocations++;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    allocations++;
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align)
{
    return CountedAlignedAlloc(size, align);
}
void* operator new[](size_t size, std::align_val_t align)
{
    return CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    AlignedFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    AlignedFree(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    AlignedFree(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    AlignedFree(p);
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
void CountMalloc(const volatile void*, size_t)
{
    allocations++;
}
void IgnoreFree(const volatile void*) {}
}  // namespace
#elif defined(LANEWARDEN_SOAK_WRAP_MALLOC)
extern "C" {
// With --wrap the linker sends calls of malloc to __wrap_malloc, so the wrappers must go on
// through the __real_ names or they would call themselves.
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* p, size_t size);
void* __wrap_malloc(size_t size)
{
    allocations++;
    return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size)
{
    allocations++;
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, size_t size)
{
    allocations++;
    return __real_realloc(p, size);
}
}
#endif

long HeapAllocations()
{
    return allocations;
}

void CountMallocToo()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
#endif
}
