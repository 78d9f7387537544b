# The desktop's databases under KELVARA_DATA after an install or an uninstall into it directly
# (not staged under DESTDIR): the file types, made when our type is installed and none was there,
# and the applications' MIME cache, refreshed only where one is kept (the desktop reads the
# entries themselves otherwise).
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
find_program(update_mime_database update-mime-database)
file(GLOB packages "${KELVARA_DATA}/mime/packages/*.xml")
if(update_mime_database AND (packages OR EXISTS "${KELVARA_DATA}/mime/mime.cache"))
  execute_process(COMMAND "${update_mime_database}" "${KELVARA_DATA}/mime" COMMAND_ERROR_IS_FATAL ANY)
endif()
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database AND EXISTS "${KELVARA_DATA}/applications/mimeinfo.cache")
  execute_process(COMMAND "${update_desktop_database}" "${KELVARA_DATA}/applications" COMMAND_ERROR_IS_FATAL ANY)
endif()
