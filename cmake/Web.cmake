# The browser build (Emscripten), made by scripts/build/web.sh: the game as
# lanewarden.js and .wasm beside our own index.html in site/, with the
# pictures and sounds laid out for the page to fetch (the title's first, in
# one package; the rest after the first frame), static files for any web
# server.

# Debian's emcc finds its JavaScript helpers (acorn) only through NODE_PATH;
# every link gets it, however the build was started.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(LANEWARDEN_WEB_FLAGS "-O3 -msimd128 -flto" CACHE STRING
  "Compile and link flags of the browser game (scripts/build/web.sh builds its libraries for size)")
separate_arguments(web_flags UNIX_COMMAND "${LANEWARDEN_WEB_FLAGS}")

# Desktop tools that do not belong on a web page.
set_target_properties(lanewarden_headless lanewarden-replay lanewarden_test_support
  PROPERTIES EXCLUDE_FROM_ALL ON)

foreach(target lanewarden_logic lanewarden_files lanewarden_picture lanewarden_sdlkit lanewarden
    lanewarden_headless lanewarden-replay)
  target_compile_options(${target} PRIVATE ${web_flags})
endforeach()

# The replay tool for node (scripts/test-web.sh): the game's logic as the
# page runs it, compiled alike, checked against the native tool's frames.
# Its files are the machine's own (NODERAWFS), not a virtual file system.
# The module is inside the script (SINGLE_FILE): this Emscripten would
# fetch() a separate one, which node has but only for URLs.
target_link_options(lanewarden-replay PRIVATE ${web_flags}
  -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
set_target_properties(lanewarden-replay PROPERTIES SUFFIX ".js")

# The game's loop runs as it is: ASYNCIFY unwinds and resumes it around
# every wait. Only functions that reach a wait by direct calls are rewritten
# for that (a rewritten function is bigger and slower); calls through
# function pointers are taken not to wait. The kit makes every wait a
# direct call, and SDL's own yields to the page (in its swap, its window
# surface update and SDL_Delay) are switched off by the kit
# (SDL_HINT_EMSCRIPTEN_ASYNCIFY), so those never wait. web-check-waits.mjs
# fails the link if a function that can wait is ever called through a
# pointer or from JavaScript, so this never goes quietly wrong.
set(web_waits WaitForDisplayTick)
set(web_never_wait SDL_Delay Emscripten_GLES_SwapWindow Emscripten_UpdateWindowFramebuffer)
list(JOIN web_waits "','" web_waits_quoted)
list(JOIN web_never_wait "','" web_never_wait_quoted)
set(web_link_options
  ${web_flags}
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['${web_waits_quoted}']" -sASYNCIFY_IGNORE_INDIRECT=1
  "-sASYNCIFY_REMOVE=['${web_never_wait_quoted}']"
  # The functions' names, for the check (moved out of dist/ after the link).
  --emit-symbol-map
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=1
  # The page writes the files it fetched into the file system: the title's
  # before the game starts, the rest as they come.
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['ENV','FS','addRunDependency','removeRunDependency']")
# The kit's own pieces of the link (its JavaScript libraries, what the page
# calls) come with lanewarden_sdlkit, each from its folder's CMakeLists.txt.

# The pictures as the page fetches them: packed smaller by zopflipng, with
# their pixels checked unchanged (scripts/build/web-squeeze-png.mjs);
# img/ stays as it is.
find_program(ZOPFLIPNG zopflipng)
if(NOT ZOPFLIPNG)
  message(FATAL_ERROR "zopflipng not found (Debian's zopfli; scripts/install-deps.sh --web installs it)")
endif()
file(GLOB web_picture_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/img/*.png")
# The window's icon is the desktop's; the page shows its own.
list(FILTER web_picture_sources EXCLUDE REGEX "/Icon\\.png$")
file(GLOB web_sounds CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/sound/*")
set(web_squeezed_dir "${CMAKE_BINARY_DIR}/squeezed")
set(LANEWARDEN_WEB_PICTURE_CACHE "" CACHE PATH
  "Where packed pictures are kept between builds (scripts/build/web.sh: in the dependency folder)")
set(web_squeezed "")
foreach(source ${web_picture_sources})
  get_filename_component(name "${source}" NAME)
  add_custom_command(OUTPUT "${web_squeezed_dir}/${name}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${web_squeezed_dir}"
    COMMAND node "${CMAKE_SOURCE_DIR}/scripts/build/web-squeeze-png.mjs" "${ZOPFLIPNG}" "${source}"
      "${web_squeezed_dir}/${name}" "${LANEWARDEN_WEB_PICTURE_CACHE}"
    DEPENDS "${source}" "${CMAKE_SOURCE_DIR}/scripts/build/web-squeeze-png.mjs"
    COMMENT "Packing ${name} for the browser" VERBATIM)
  list(APPEND web_squeezed "${web_squeezed_dir}/${name}")
endforeach()
add_custom_target(lanewarden-web-pictures DEPENDS ${web_squeezed})

# What the page fetches before the first frame besides the code: the
# pictures the title draws (src/screen/Title.cpp). Then, after the first
# frame, these first: what the title may still want (its music, the pause
# panel); then the other pictures and the sounds. The title's come in this
# order: each is decoded as it comes while the next still comes, so the one
# last to come (and decoded last) is the smallest.
set(web_title_files img/Title.png img/TitleStar1.png img/TitleStar2.png img/TitleText.png)
set(web_soon_files sound/TitleTheme.ogg img/Paused.png)

# web_files(TARGET FOLDER): after each link of TARGET, the files and their
# index beside its page (scripts/build/web-pack-files.mjs); a changed picture or
# sound links it again.
list(JOIN web_title_files "," web_title_list)
list(JOIN web_soon_files "," web_soon_list)
function(web_files target folder)
  add_dependencies(${target} lanewarden-web-pictures)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_squeezed} ${web_sounds}
    "${CMAKE_SOURCE_DIR}/scripts/build/web-pack-files.mjs")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND node "${CMAKE_SOURCE_DIR}/scripts/build/web-pack-files.mjs" "${folder}" "${target}.js"
      "${web_squeezed_dir}" "${CMAKE_SOURCE_DIR}/sound" "${web_title_list}" "${web_soon_list}"
    VERBATIM)
endfunction()

# The build's files under their plain names; scripts/build/web.sh publishes
# them into dist/ named by their content (scripts/build/web-name.mjs).
set(web_dist "${CMAKE_BINARY_DIR}/site")
target_link_options(lanewarden PRIVATE ${web_link_options})
set_target_properties(lanewarden PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${web_dist}")
web_files(lanewarden "${web_dist}")

# check_waits(TARGET): after each link, the check above, on the module left
# in the target's folder; the symbol map goes beside the build's files.
list(JOIN web_waits "," web_waits_list)
list(JOIN web_never_wait "," web_never_wait_list)
function(check_waits target)
  set(module "$<TARGET_FILE_DIR:${target}>/${target}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E rename "${module}.js.symbols" "${CMAKE_BINARY_DIR}/${target}.js.symbols"
    COMMAND node "${CMAKE_SOURCE_DIR}/scripts/build/web-check-waits.mjs" "${module}.wasm"
      "${CMAKE_BINARY_DIR}/${target}.js.symbols" "${web_waits_list}" "${web_never_wait_list}"
    VERBATIM)
endfunction()
check_waits(lanewarden)
set(LANEWARDEN_WEB_SCRIPT lanewarden.js)
# The game's page registers the service worker that scripts/build/web.sh
# writes beside it (scripts/build/web-offline.mjs); the benchmark's has none.
set(LANEWARDEN_WEB_WORKER sw.js)
set(LANEWARDEN_WEB_WASM lanewarden.wasm)
configure_file(web/index.html "${web_dist}/index.html" @ONLY)
# The touch controls (with their styles), beside the page in both folders.
configure_file(web/touch.js "${web_dist}/touch.js" COPYONLY)
# The web app manifest and its icons (drawn by
# scripts/assets/render-pictures.sh), so browsers offer to install the
# game; in both folders too.
set(web_app_files web/manifest.webmanifest packaging/web/icon-48.png packaging/web/icon-192.png
  packaging/web/icon-512.png packaging/web/icon-maskable-512.png)
foreach(file ${web_app_files})
  get_filename_component(name ${file} NAME)
  configure_file(${file} "${web_dist}/${name}" COPYONLY)
endforeach()
# The players' readme, so the zip for publishing carries it.
configure_file("${LANEWARDEN_README_DIR}/web/README.txt" "${web_dist}/README.txt" COPYONLY)

# The browser benchmark (tests/web/bench.mjs): the heaviest play frame at
# the game's pace, on the same page, in build-web/bench.
add_executable(lanewarden-web-bench bench/WebBench.cpp bench/HeaviestField.cpp)
target_include_directories(lanewarden-web-bench PRIVATE bench tests)
target_link_libraries(lanewarden-web-bench PRIVATE lanewarden_logic lanewarden_sdlkit)
target_compile_options(lanewarden-web-bench PRIVATE ${web_flags})
target_link_options(lanewarden-web-bench PRIVATE ${web_link_options})
check_waits(lanewarden-web-bench)
set(web_bench "${CMAKE_BINARY_DIR}/bench")
set_target_properties(lanewarden-web-bench PROPERTIES EXCLUDE_FROM_ALL ON SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${web_bench}")
web_files(lanewarden-web-bench "${web_bench}")
set(LANEWARDEN_WEB_SCRIPT lanewarden-web-bench.js)
set(LANEWARDEN_WEB_WORKER "")
set(LANEWARDEN_WEB_WASM lanewarden-web-bench.wasm)
configure_file(web/index.html "${web_bench}/index.html" @ONLY)
configure_file(web/touch.js "${web_bench}/touch.js" COPYONLY)
foreach(file ${web_app_files})
  get_filename_component(name ${file} NAME)
  configure_file(${file} "${web_bench}/${name}" COPYONLY)
endforeach()
