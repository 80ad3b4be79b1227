// Loaded into a program under test ahead of every library (LD_PRELOAD):
// its dlopen of a library named in LANEWARDEN_HIDE_LIBRARIES (sonames,
// separated by spaces) fails as on a system that has not got it, with the
// loader's own reason; every other library loads as ever.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

typedef void* (*Open)(const char*, int);

static int Hidden(const char* file)
{
    const char* hidden = getenv("LANEWARDEN_HIDE_LIBRARIES");
    if (!file || !hidden)
        return 0;
    const char* name = strrchr(file, '/');
    name = name ? name + 1 : file;
    const size_t length = strlen(name);
    for (const char* at = hidden; (at = strstr(at, name)) != NULL; at += length)
        if ((at == hidden || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return 1;
    return 0;
}

void* dlopen(const char* file, int mode)
{
    static Open real = NULL;
    if (!real) {
        void* found = dlsym(RTLD_NEXT, "dlopen");
        memcpy(&real, &found, sizeof real);
    }
    if (file && *file && Hidden(file))
        return real("/nonexistent/library/folder/hidden.so", mode);
    return real(file, mode);
}
