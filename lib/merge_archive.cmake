# cmake -DAR=ar -DSCRIPT=FILE.mri -DDIR=BUILD -P merge_archive.cmake: runs ar's MRI script, which
# makes one archive of several (libkelvara.a). MRI has no quoting, so a path with a space would
# split: the script's paths, all in the build folder DIR, are given relative to it, and ar runs
# there.
file(READ "${SCRIPT}" text)
string(REPLACE "${DIR}/" "" text "${text}")
set(relative "${SCRIPT}.relative")
file(WRITE "${relative}" "${text}")
execute_process(COMMAND ${AR} -M INPUT_FILE "${relative}" WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ar -M ${SCRIPT}: ${status}")
endif()
