# Run by `cmake --install` before the files are installed: the entries that carry the command's
# installed path, KELVARA_BIN, written into KELVARA_DESKTOP_STAGING for the install rules. The
# desktop entry runs `kelvara view` where the viewer page is installed (KELVARA_WITH_VIEWER), and
# opens the library's sheet where it is not.
file(MAKE_DIRECTORY "${KELVARA_DESKTOP_STAGING}")
foreach(entry kelvara.thumbnailer kelvara.desktop inkscape/kelvara_input.py)
  set(source "${entry}")
  if(entry STREQUAL "kelvara.desktop" AND NOT KELVARA_WITH_VIEWER)
    set(source kelvara-sheet.desktop)
  endif()
  file(READ "${KELVARA_DESKTOP_SOURCE}/${source}.in" text)
  string(CONFIGURE "${text}" text @ONLY)
  get_filename_component(name "${entry}" NAME)
  file(WRITE "${KELVARA_DESKTOP_STAGING}/${name}" "${text}")
endforeach()
