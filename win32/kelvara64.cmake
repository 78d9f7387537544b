# kelvara.exe for x86-64. A 64-bit process cannot load the 32-bit kelvara.dll, and the filter's
# block and picture hold 32-bit handles: so this kelvara.exe links the filter, built on our own
# platform layer (whose handles are 32-bit table indices) as the Linux tools are, and drives it
# through the same three entry points. Paths reach that layer as UTF-8 and are opened as UTF-16.
# Included by CMakeLists.txt, after what both builds share (kelvara_ship, the player, the icon).
# Its compiler is of the posix thread model, whose std::thread the Linux job pool runs on: the
# platform layer's per-thread state is cleaned up by pthread keys, which winpthreads runs when
# its own threads end (for CreateThread's, inside the loader's lock, where they can deadlock).
add_executable(kelvara_exe ${KELVARA_EXE_SOURCES} ${KELVARA_TOOLS}/kelvara/linked_filter.cpp
  library_graphics_linked.cpp ${KELVARA_TOOLS}/kelvara/record_readers.cpp ${KELVARA_TOOLS}/kelvara/job_pool.cpp)
target_include_directories(kelvara_exe PRIVATE ${KELVARA_TOOLS}/kelvara ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_BINARY_DIR})
target_include_directories(kelvara_exe SYSTEM PRIVATE ${KELVARA_JSON_INCLUDE})
target_compile_options(kelvara_exe PRIVATE -g)
target_link_libraries(kelvara_exe PRIVATE kelvara_core kelvara_gdi kelvara_wmf kelvara_text kelvara_version ${KELVARA_EXE_SHELL})
target_link_options(kelvara_exe PRIVATE -municode -static -static-libgcc -static-libstdc++)
set_target_properties(kelvara_exe PROPERTIES OUTPUT_NAME kelvara RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
kelvara_ship(kelvara_exe)

# Explorer's thumbnails of libraries, and their tests under 64-bit Wine.
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/thumbnail ${CMAKE_BINARY_DIR}/thumbnail)

# Its imports and stripping, and under 64-bit Wine the same contract as the 32-bit kelvara.exe:
# the Linux kelvara's messages, statuses and bytes, paths in any language, its version.
find_program(KELVARA_OBJDUMP64 NAMES x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME win64.binaries
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_binaries.sh ${KELVARA_OBJDUMP64} - $<TARGET_FILE:kelvara_exe>
          $<TARGET_FILE:kelvara_thumbnail>)

set(wine ${CMAKE_SOURCE_DIR}/tests/wine)
add_executable(kelvara_wine_console ${wine}/console/console_capture.cpp)
add_executable(kelvara_wine_version ${wine}/version/version_info.cpp)
target_link_libraries(kelvara_wine_version PRIVATE version shell32)
foreach(tool kelvara_wine_console kelvara_wine_version)
  target_link_options(${tool} PRIVATE -municode -static -static-libgcc -static-libstdc++)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()

set(run ${wine}/run-under-wine.sh)
set(args ${CMAKE_BINARY_DIR}/wine-session ${CMAKE_BINARY_DIR}/wineprefix)
add_test(NAME wine64.start COMMAND bash ${run} start ${args})
add_test(NAME wine64.stop COMMAND bash ${run} stop ${args})
set_tests_properties(wine64.start PROPERTIES FIXTURES_SETUP wine64 TIMEOUT 600 RESOURCE_LOCK wine64)
set_tests_properties(wine64.stop PROPERTIES FIXTURES_CLEANUP wine64 TIMEOUT 120 RESOURCE_LOCK wine64)
set(KELVARA_NATIVE_DIR "" CACHE PATH "native build tree whose kelvara the 64-bit kelvara.exe is compared with")
file(GLOB samples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*.kqlib)
list(GET samples 0 first_sample)
add_test(NAME wine64.exe
  COMMAND bash ${wine}/compare-cli.sh ${run} ${args} $<TARGET_FILE:kelvara_exe> ${KELVARA_NATIVE_DIR}/kelvara
          ${CMAKE_BINARY_DIR}/cli-comparison ${first_sample})
add_test(NAME wine64.wide_paths
  COMMAND bash ${wine}/wide_paths.sh ${run} ${args} $<TARGET_FILE:kelvara_exe> - $<TARGET_FILE:kelvara_wine_console>
          ${KELVARA_NATIVE_DIR}/kelvara ${CMAKE_BINARY_DIR}/wide-paths ${CMAKE_SOURCE_DIR}/samples)
add_test(NAME wine64.versions
  COMMAND bash ${wine}/versions.sh ${run} ${args} $<TARGET_FILE:kelvara_wine_version> ${PROJECT_VERSION}
          $<TARGET_FILE:kelvara_exe> $<TARGET_FILE:kelvara_thumbnail>)
# The installer of the 32-bit build (KELVARA_WIN32_DIR) on 64-bit Windows: the 64-bit kelvara.exe,
# and the thumbnail provider, found by the thumbnail host.
set(KELVARA_WIN32_DIR "" CACHE PATH "the 32-bit Windows build, whose installer gives 64-bit Windows this kelvara.exe")
set(KELVARA_VIEWER_PAGE "" CACHE FILEPATH "the web build's viewer.html, which that installer carries")
add_test(NAME wine64.installer
  COMMAND bash ${wine}/installer.sh ${run} ${args}
          ${KELVARA_WIN32_DIR}/kelvara-${PROJECT_VERSION}-setup.exe ${KELVARA_WIN32_DIR}/kelvara-${PROJECT_VERSION}.zip
          ${KELVARA_WIN32_DIR}/kelvara.dll ${KELVARA_WIN32_DIR}/kelvara.exe $<TARGET_FILE:kelvara_exe>
          ${KELVARA_NATIVE_DIR}/kelvara ${CMAKE_BINARY_DIR}/installer-run ${CMAKE_SOURCE_DIR}/samples
          ${KELVARA_VIEWER_PAGE} $<TARGET_FILE:kelvara_thumbnail_host> ${KELVARA_THUMBNAIL_CLSID})
add_test(NAME wine64.view
  COMMAND bash ${wine}/view.sh ${run} ${args} $<TARGET_FILE:kelvara_exe> ${KELVARA_NATIVE_DIR}/kelvara
          ${CMAKE_BINARY_DIR}/view ${CMAKE_SOURCE_DIR}/samples)
add_test(NAME wine64.convert
  COMMAND bash ${wine}/compare_convert.sh ${run} ${args} $<TARGET_FILE:kelvara_exe> ${KELVARA_NATIVE_DIR}/kelvara
          ${CMAKE_BINARY_DIR}/convert-comparison ${CMAKE_SOURCE_DIR}/samples)
# Its PNGs, drawn by GDI and encoded by WIC in a 64-bit process: as the 32-bit exe's test.
add_test(NAME wine64.gdi_png
  COMMAND bash ${wine}/gdi-png.sh ${run} ${args} $<TARGET_FILE:kelvara_exe> ${KELVARA_NATIVE_DIR} ${CMAKE_BINARY_DIR}/gdi-png)
add_test(NAME wine64.thumbnail
  COMMAND bash ${wine}/thumbnail_verb.sh ${run} ${args} $<TARGET_FILE:kelvara_exe> ${KELVARA_NATIVE_DIR}
          ${CMAKE_BINARY_DIR}/thumbnail-verb ${CMAKE_SOURCE_DIR}/samples/demo.kqlib)
set(tests wine64.exe wine64.wide_paths wine64.versions wine64.installer wine64.view wine64.convert wine64.thumbnail wine64.gdi_png)
foreach(script ${KELVARA_WINE_CLI_SCRIPTS})
  add_test(NAME wine64.cli_${script}
    COMMAND bash ${wine}/with_wine_kelvara.sh ${CMAKE_SOURCE_DIR}/tests/cli/${script}.sh ${run} ${args}
            $<TARGET_FILE:kelvara_exe> ${KELVARA_NATIVE_DIR} ${CMAKE_BINARY_DIR}/test-cli-${script})
  list(APPEND tests wine64.cli_${script})
endforeach()
set_tests_properties(wine64.start wine64.stop ${tests} PROPERTIES ENVIRONMENT KELVARA_WINE_ARCH=win64)
set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine64 RESOURCE_LOCK wine64 TIMEOUT 300)
