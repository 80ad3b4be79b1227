// The game waits only in the kit's own wait (WaitForDisplayTick). SDL's
// yields to the page through emscripten_sleep are switched off by the kit
// (SDL_HINT_EMSCRIPTEN_ASYNCIFY), and the build tells ASYNCIFY that the SDL
// functions making them never wait (cmake/Web.cmake), so their callers are
// not rewritten. Should one still be made, it stops the game here with a
// plain message instead of unwinding a stack that cannot resume.
mergeInto(LibraryManager.library, {
  emscripten_sleep: function(ms) {
    abort('emscripten_sleep(' + ms + ') called: the browser build expects SDL_HINT_EMSCRIPTEN_ASYNCIFY=0 ' +
          'and waits only in WaitForDisplayTick (cmake/Web.cmake)');
  },
});
