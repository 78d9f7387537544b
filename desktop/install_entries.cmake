# Run by `cmake --install`: writes the entries that carry the command's installed path, and
# refreshes the file-type database of a prefix that is installed into directly.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(KELVARA_BIN "${prefix}/${KELVARA_BINDIR}/kelvara")
file(MAKE_DIRECTORY "${KELVARA_DESKTOP_STAGING}")
foreach(entry kelvara.thumbnailer inkscape/kelvara_input.py)
  file(READ "${KELVARA_DESKTOP_SOURCE}/${entry}.in" text)
  string(CONFIGURE "${text}" text @ONLY)
  get_filename_component(name "${entry}" NAME)
  file(WRITE "${KELVARA_DESKTOP_STAGING}/${name}" "${text}")
endforeach()
file(INSTALL DESTINATION "${prefix}/${KELVARA_DATADIR}/thumbnailers" TYPE FILE
     FILES "${KELVARA_DESKTOP_STAGING}/kelvara.thumbnailer")
file(INSTALL DESTINATION "${prefix}/${KELVARA_DATADIR}/inkscape/extensions" TYPE PROGRAM
     FILES "${KELVARA_DESKTOP_STAGING}/kelvara_input.py")

# A staged install (DESTDIR) is a package's: its system makes the database on the target.
find_program(update_mime_database update-mime-database)
if("$ENV{DESTDIR}" STREQUAL "" AND update_mime_database)
  execute_process(COMMAND "${update_mime_database}" "${prefix}/${KELVARA_DATADIR}/mime" COMMAND_ERROR_IS_FATAL ANY)
endif()
