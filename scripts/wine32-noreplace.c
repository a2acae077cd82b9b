// SPDX-License-Identifier: MIT
/* Gives mmap's MAP_FIXED_NOREPLACE its meaning for 32-bit programs run by qemu-user 7.2, which
 * takes the flag as a mere hint: where the range asked for is taken, qemu maps the memory
 * somewhere else and reports success. 32-bit Wine reserves its address space in such calls and,
 * given memory elsewhere, keeps it and halves the range again, some 65,000 times per start.
 * Here a mapping that did not land where it was asked to is given back, and the call fails with
 * EEXIST as the kernel's own does, so Wine skips that range at once.
 * Preloaded into the 32-bit processes by scripts/wine32.sh; built without the C library's
 * headers (only the compiler is needed), the C library's functions found when it is loaded. */

typedef unsigned int Size;

extern void* dlsym(void* handle, const char* name);
extern int munmap(void* address, Size length);
extern int* __errno_location(void);

#define NEXT_OBJECT ((void*)-1l) /* RTLD_NEXT */
#define FIXED 0x10               /* MAP_FIXED */
#define FIXED_NOREPLACE 0x100000 /* MAP_FIXED_NOREPLACE */
#define FAILED ((void*)-1)       /* MAP_FAILED */
#define ERROR_EXISTS 17          /* EEXIST */

static void* (*nextMmap64)(void*, Size, int, int, int, long long);
static void* (*nextMmap)(void*, Size, int, int, int, long);

static void* WhereAsked(void* asked, Size length, int flags, void* got) {
    if ((flags & FIXED_NOREPLACE) == 0 || (flags & FIXED) != 0 || got == FAILED || got == asked) {
        return got;
    }
    munmap(got, length);
    *__errno_location() = ERROR_EXISTS;
    return FAILED;
}

void* mmap64(void* address, Size length, int protection, int flags, int fd, long long offset) {
    if (nextMmap64 == 0) {
        nextMmap64 = (void* (*)(void*, Size, int, int, int, long long))dlsym(NEXT_OBJECT, "mmap64");
    }
    return WhereAsked(address, length, flags,
                      nextMmap64(address, length, protection, flags, fd, offset));
}

void* mmap(void* address, Size length, int protection, int flags, int fd, long offset) {
    if (nextMmap == 0) {
        nextMmap = (void* (*)(void*, Size, int, int, int, long))dlsym(NEXT_OBJECT, "mmap");
    }
    return WhereAsked(address, length, flags,
                      nextMmap(address, length, protection, flags, fd, offset));
}
