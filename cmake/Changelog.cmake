# Included by the scripts that make files from CHANGELOG.md
# (DebianFiles.cmake, LinuxMetainfo.cmake), with SOURCE_DIR and VERSION set.
# Sets upstream_changelog (the file's text), versions (newest first:
# "Unreleased" and each X.Y.Z), and for each of them date_V (YYYY-MM-DD,
# empty for Unreleased) and body_V (its Markdown).

# pop_line(TEXT LINE): LINE the first line of the variable TEXT, which
# loses it. Lines are taken one by one from strings rather than as lists:
# a changelog's semicolons and brackets would split a list.
macro(pop_line text line)
  string(FIND "${${text}}" "\n" pop_at)
  if(pop_at LESS 0)
    set(${line} "${${text}}")
    set(${text} "")
  else()
    string(SUBSTRING "${${text}}" 0 ${pop_at} ${line})
    math(EXPR pop_at "${pop_at} + 1")
    string(SUBSTRING "${${text}}" ${pop_at} -1 ${text})
  endif()
endmacro()

file(READ "${SOURCE_DIR}/CHANGELOG.md" upstream_changelog)
set(rest "${upstream_changelog}")
set(versions "")
set(current "")
while(NOT rest STREQUAL "")
  pop_line(rest line)
  if(line MATCHES "^## \\[Unreleased\\]")
    set(current Unreleased)
    list(APPEND versions Unreleased)
    set(date_Unreleased "")
    set(body_Unreleased "")
  elseif(line MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND versions "${current}")
    set(date_${current} "${CMAKE_MATCH_2}")
    set(body_${current} "")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "CHANGELOG.md: a version heading is \"## [X.Y.Z] - YYYY-MM-DD\": ${line}")
  elseif(current)
    string(APPEND body_${current} "${line}\n")
  endif()
endwhile()
if(NOT "${VERSION}" IN_LIST versions AND NOT "Unreleased" IN_LIST versions)
  message(FATAL_ERROR "CHANGELOG.md has neither an entry for ${VERSION} nor [Unreleased]")
endif()

