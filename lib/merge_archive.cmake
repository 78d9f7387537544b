# cmake -DAR=ar -DSCRIPT=FILE.mri -P merge_archive.cmake: runs ar's MRI script, which makes one
# archive of several (libkelvara.a).
execute_process(COMMAND ${AR} -M INPUT_FILE ${SCRIPT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ar -M ${SCRIPT}: ${status}")
endif()
