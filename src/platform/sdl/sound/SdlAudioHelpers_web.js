// SDL's audio for the browser calls two of Emscripten's helpers from its
// inline JavaScript, where the linker cannot see them: this empty function
// names them as what it needs, and the link includes it.
mergeInto(LibraryManager.library, {
  lanewarden_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  lanewarden_sdl_audio_helpers: function() {},
});
