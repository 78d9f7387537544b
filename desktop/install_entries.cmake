# Run by `cmake --install` before the files are installed: the entries that carry the command's
# installed path, KELVARA_BIN, written into KELVARA_DESKTOP_STAGING for the install rules.
file(MAKE_DIRECTORY "${KELVARA_DESKTOP_STAGING}")
foreach(entry kelvara.thumbnailer kelvara.desktop inkscape/kelvara_input.py)
  file(READ "${KELVARA_DESKTOP_SOURCE}/${entry}.in" text)
  string(CONFIGURE "${text}" text @ONLY)
  get_filename_component(name "${entry}" NAME)
  file(WRITE "${KELVARA_DESKTOP_STAGING}/${name}" "${text}")
endforeach()
