# cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -DMAINTAINER=... -DDATA_DIR=...
#       -DDOC_DIR=... -DMIXER_VERSION=... -DMIXER_DEBIAN_VERSION=... -P DebianFiles.cmake
# Writes into OUT the files a Linux install carries beside the game, made
# from the tree so none of them is kept by hand:
#   lanewarden.6.gz      the manual page (packaging/linux/lanewarden.6.in)
#   changelog.gz         CHANGELOG.md, as Debian names the upstream changelog
#   changelog.Debian.gz  the .deb's changelog: one entry per version of
#                        CHANGELOG.md
#   copyright            the .deb's copyright file, in Debian's machine-readable
#                        form, with the licence texts taken from LICENSE
# Compressed with gzip -9n (no name, no time), so the same tree gives the
# same bytes.

cmake_minimum_required(VERSION 3.25)

# CHANGELOG.md's versions (versions, date_V, body_V, upstream_changelog).
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

# wrap(OUT TEXT FIRST REST): TEXT in lines of at most 78 characters, the
# first starting with FIRST and the others with REST.
function(wrap out text first rest)
  string(STRIP "${text}" text)
  set(result "")
  set(line "${first}")
  set(empty TRUE)
  # Word by word, without lists (see pop_line).
  while(NOT text STREQUAL "")
    string(FIND "${text}" " " space)
    if(space LESS 0)
      set(word "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${space} word)
      math(EXPR space "${space} + 1")
      string(SUBSTRING "${text}" ${space} -1 text)
      string(STRIP "${text}" text)
    endif()
    string(LENGTH "${line} ${word}" length)
    if(empty)
      string(APPEND line "${word}")
      set(empty FALSE)
    elseif(length GREATER 78)
      string(APPEND result "${line}\n")
      set(line "${rest}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endwhile()
  set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

# debian_changes(OUT LINES): a version's Markdown as a Debian changelog's
# items: a paragraph is an item, a "### Heading" one that the list under
# it belongs to.
function(debian_changes out markdown)
  set(result "")
  set(text "")
  set(kind "")
  # A blank line at the end closes the last item.
  set(rest "${markdown}\n")
  while(NOT rest STREQUAL "")
    pop_line(rest line)
    string(REGEX REPLACE "`" "" line "${line}")
    string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" line "${line}")
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL "" OR line MATCHES "^### " OR line MATCHES "^- ")
      if(kind STREQUAL "item")
        wrap(item "${text}" "    - " "      ")
        string(APPEND result "${item}")
      elseif(kind STREQUAL "paragraph")
        wrap(item "${text}" "  * " "    ")
        string(APPEND result "${item}")
      endif()
      set(text "")
      set(kind "")
    endif()
    if(line MATCHES "^### (.*)")
      string(APPEND result "  * ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^- (.*)")
      set(kind item)
      set(text "${CMAKE_MATCH_1}")
    elseif(NOT stripped STREQUAL "")
      if(kind STREQUAL "")
        set(kind paragraph)
      endif()
      string(APPEND text " ${stripped}")
    endif()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# rfc2822_date(OUT DATE): YYYY-MM-DD (or now, for an empty one) as a Debian
# changelog's trailer gives it.
function(rfc2822_date out date)
  if(date STREQUAL "")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
      set(date "@$ENV{SOURCE_DATE_EPOCH}")
    else()
      set(date now)
    endif()
  endif()
  execute_process(COMMAND date -u -R -d "${date}" OUTPUT_VARIABLE result
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# --- changelog.Debian.gz ---------------------------------------------------------
# Each version is the Debian package's revision 1 of it. Changes not yet
# released make an UNRELEASED entry of the version being built, as Debian
# marks a package not meant for upload.
set(debian_changelog "")
foreach(version IN LISTS versions)
  debian_changes(changes "${body_${version}}")
  if(version STREQUAL "Unreleased")
    if("${VERSION}" IN_LIST versions)
      continue()
    endif()
    set(heading "lanewarden (${VERSION}-1) UNRELEASED; urgency=medium")
    if(changes STREQUAL "")
      set(changes "  * Not released yet.\n")
    endif()
  else()
    set(heading "lanewarden (${version}-1) unstable; urgency=medium")
    if(changes STREQUAL "")
      set(changes "  * Release ${version}.\n")
    endif()
  endif()
  rfc2822_date(when "${date_${version}}")
  string(APPEND debian_changelog "${heading}\n\n${changes}\n -- ${MAINTAINER}  ${when}\n\n")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" debian_changelog "${debian_changelog}")

# gzip_file(NAME TEXT): OUT/NAME.gz holding TEXT.
function(gzip_file name text)
  file(WRITE "${OUT}/${name}" "${text}")
  execute_process(COMMAND gzip -9nf "${OUT}/${name}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(MAKE_DIRECTORY "${OUT}")
gzip_file(changelog.Debian "${debian_changelog}")
gzip_file(changelog "${upstream_changelog}")

# --- the manual page ------------------------------------------------------------
set(PROJECT_VERSION "${VERSION}")
set(MAN_DATE "${date_${VERSION}}")
set(LANEWARDEN_DATA "${DATA_DIR}")
set(LANEWARDEN_DOC "${DOC_DIR}")
file(READ "${SOURCE_DIR}/packaging/linux/lanewarden.6.in" man_page)
string(CONFIGURE "${man_page}" man_page @ONLY)
gzip_file(lanewarden.6 "${man_page}")

# --- copyright --------------------------------------------------------------------
# debian_text(OUT TEXT): a licence text as a paragraph of the copyright
# file: each line indented by one space, an empty one as " .".
function(debian_text out text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The texts as LICENSE holds them: the MIT licence under its copyright line,
# up to the CC BY 4.0 section, and CC BY 4.0 after its introduction.
file(READ "${SOURCE_DIR}/LICENSE" licence)
set(mit_start "MIT licence\n-----------\n\nCopyright (c) 2026 LANEWARDEN developers\n\n")
set(cc_start "CC BY 4.0\n---------\n")
set(cc_text_start "whose full text follows.\n\n")
string(FIND "${licence}" "${mit_start}" mit_at)
string(FIND "${licence}" "${cc_start}" cc_at)
string(FIND "${licence}" "${cc_text_start}" cc_text_at)
if(mit_at LESS 0 OR cc_at LESS mit_at OR cc_text_at LESS cc_at)
  message(FATAL_ERROR "LICENSE: the MIT text must follow \"${mit_start}\" and the CC BY 4.0 text \"${cc_text_start}\", in that order")
endif()
string(LENGTH "${mit_start}" length)
math(EXPR mit_at "${mit_at} + ${length}")
math(EXPR length "${cc_at} - ${mit_at}")
string(SUBSTRING "${licence}" ${mit_at} ${length} mit_text)
string(LENGTH "${cc_text_start}" length)
math(EXPR cc_text_at "${cc_text_at} + ${length}")
string(SUBSTRING "${licence}" ${cc_text_at} -1 cc_text)
debian_text(EXPAT_TEXT "${mit_text}")
debian_text(CC_BY_TEXT "${cc_text}")

file(READ "${SOURCE_DIR}/packaging/linux/copyright.in" copyright)
string(CONFIGURE "${copyright}" copyright @ONLY)
file(WRITE "${OUT}/copyright" "${copyright}")
