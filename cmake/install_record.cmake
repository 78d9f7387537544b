# Run by `cmake --install`, first and last: what the install made beyond the files CMake lists in
# install_manifest.txt, so that uninstall.cmake can take away exactly that too. These are the
# folders that did not exist before (the prefix itself, share/thumbnailers, ...) and what the
# file-type database gained (update-mime-database's files and folders). They are written to
# KELVARA_MADE, one a line, folders ending in "/"; what an earlier install into the same place
# recorded is kept while it is still there, so that installing twice forgets nothing.

cmake_policy(VERSION 3.25)

# A file's lines as a list, whatever bytes its paths hold.
function(kelvara_read_lines file out)
  file(READ "${file}" text)
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The folders each install rule writes into, from the generated install scripts.
function(kelvara_install_destinations script out)
  set(found "")
  # Read whole: file(STRINGS) would split a path at its first byte beyond ASCII.
  file(READ "${script}" text)
  string(REGEX MATCHALL "DESTINATION \"[^\"]+\"|include\\(\"[^\"]*cmake_install\\.cmake\"\\)" rules "${text}")
  foreach(rule IN LISTS rules)
    if(rule MATCHES "^DESTINATION \"(.+)\"$")
      string(CONFIGURE "${CMAKE_MATCH_1}" destination)
      list(APPEND found "${destination}")
    elseif(rule MATCHES "^include\\(\"(.+)\"\\)$")
      kelvara_install_destinations("${CMAKE_MATCH_1}" below)
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# kelvara_install_begin(TOP_SCRIPT MIME_FOLDER): notes the folders that do not exist yet on the
# way to each destination, and what the file-type database holds now.
function(kelvara_install_begin script mime)
  kelvara_install_destinations("${script}" destinations)
  set(missing "")
  foreach(folder IN LISTS destinations)
    while(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}" AND NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
      list(APPEND missing "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES missing)
  set(KELVARA_MISSING_FOLDERS "${missing}" PARENT_SCOPE)
  set(before "")
  if(IS_DIRECTORY "$ENV{DESTDIR}${mime}")
    file(GLOB_RECURSE before LIST_DIRECTORIES true "$ENV{DESTDIR}${mime}/*")
  endif()
  set(KELVARA_MIME_BEFORE "${before}" PARENT_SCOPE)
endfunction()

# kelvara_install_end(MIME_FOLDER): writes KELVARA_MADE.
function(kelvara_install_end mime)
  set(made "")
  if(EXISTS "${KELVARA_MADE}")
    kelvara_read_lines("${KELVARA_MADE}" earlier)
    foreach(entry IN LISTS earlier)
      if(EXISTS "$ENV{DESTDIR}${entry}")
        list(APPEND made "${entry}")
      endif()
    endforeach()
  endif()
  foreach(folder IN LISTS KELVARA_MISSING_FOLDERS)
    if(IS_DIRECTORY "$ENV{DESTDIR}${folder}")
      list(APPEND made "${folder}/")
    endif()
  endforeach()
  if(IS_DIRECTORY "$ENV{DESTDIR}${mime}")
    file(GLOB_RECURSE after LIST_DIRECTORIES true "$ENV{DESTDIR}${mime}/*")
    foreach(path IN LISTS after)
      string(LENGTH "$ENV{DESTDIR}" skip)
      string(SUBSTRING "${path}" ${skip} -1 entry)
      if(NOT path IN_LIST KELVARA_MIME_BEFORE AND NOT entry IN_LIST CMAKE_INSTALL_MANIFEST_FILES)
        if(IS_DIRECTORY "${path}")
          list(APPEND made "${entry}/")
        else()
          list(APPEND made "${entry}")
        endif()
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES made)
  string(REPLACE ";" "\n" text "${made}")
  file(WRITE "${KELVARA_MADE}" "${text}\n")
endfunction()
