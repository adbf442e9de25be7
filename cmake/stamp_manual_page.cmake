# Build step for an installed manual page: the page with the project's version
# in its .TH line, so a new version needs no edit of the page, then compressed
# as Debian ships manual pages (-n: no name or time stored, so the bytes repeat).
# Usage: cmake -DINPUT=page.1 -DOUTPUT=page.1[.gz] -DVERSION=x.y.z [-DGZIP=gzip] -P stamp_manual_page.cmake
file(READ "${INPUT}" page)
# .TH title section date "Tarnelo x.y.z" ...
set(th "(\n\\.TH [^\n]*\")Tarnelo [^\"]*\"")
if(NOT "\n${page}" MATCHES "${th}")
  message(FATAL_ERROR "${INPUT}: no .TH line with \"Tarnelo <version>\" to put the version in")
endif()
string(REGEX REPLACE "${th}" "\\1Tarnelo ${VERSION}\"" stamped "\n${page}")
string(SUBSTRING "${stamped}" 1 -1 stamped)
if(GZIP)
  string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
  file(WRITE "${plain}" "${stamped}")
  execute_process(COMMAND "${GZIP}" -9 -n -f "${plain}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${GZIP} failed on ${plain}")
  endif()
else()
  file(WRITE "${OUTPUT}" "${stamped}")
endif()
