# cmake -DCMAKE_INSTALL_PREFIX=P -DSCRIPT=.../desktop/cmake_install.cmake -DMANIFEST=F -P install_into.cmake
# The install rules of `make install`, with the list of what they wrote kept in F: the tests
# install into prefixes of their own and must not replace the build's install_manifest.txt,
# which `make uninstall` reads.
include("${SCRIPT}")
string(REPLACE ";" "\n" written "${CMAKE_INSTALL_MANIFEST_FILES}")
file(WRITE "${MANIFEST}" "${written}\n")
