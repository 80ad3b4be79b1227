// Read before SDL_iconv.c: SDL's settings for Emscripten, with the C
// library's iconv taken out (SDL then uses its own); the settings' guard
// keeps the file's own include of them from putting it back.
#include "SDL_config.h"
#undef HAVE_ICONV
#undef HAVE_ICONV_H
