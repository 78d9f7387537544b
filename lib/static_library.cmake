# cmake -DOUT=libkelvara.a -DMAP=kelvara.map -DOBJECTS="a.o|b.o" -DARCHIVES="x.a|y.a" -DLD=ld -DNM=nm
#       -DOBJCOPY=objcopy -DAR=ar -P static_library.cmake
# The static library as one relocatable object whose only global definitions are the interface's
# (the version script's names): the objects and what they need of the archives linked together
# (ld -r), every other symbol made local, so that a program linking it beside its own code, with
# names or inline functions of the same names as ours, cannot clash with it.
set(merged "${OUT}.o")
string(REPLACE "|" ";" OBJECTS "${OBJECTS}")
string(REPLACE "|" ";" ARCHIVES "${ARCHIVES}")
execute_process(COMMAND ${LD} -r -o ${merged} ${OBJECTS} --start-group ${ARCHIVES} --end-group
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ld -r: ${status}")
endif()

# The interface's names, from the version script.
file(STRINGS "${MAP}" lines REGEX "^ *kelvara_[a-z_]*;")
set(interface "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^ *(kelvara_[a-z_]*);.*" "\\1" name "${line}")
  string(APPEND interface "${name}\n")
endforeach()
file(WRITE "${OUT}.interface" "${interface}")

# Inline functions and templates sit in COMDAT groups, which the final link keeps one copy of
# by name: a program's copy would replace ours and leave our local references pointing into a
# discarded section, so the groups go and each keeps its own. Their static variables are
# unique symbols (nm's "u"), which objcopy cannot make local: they are made weak first.
execute_process(COMMAND ${NM} --defined-only ${merged} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm: ${status}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ u [^\n]+" unique "${symbols}")
set(weakened "")
foreach(entry IN LISTS unique)
  string(REGEX REPLACE "^[0-9a-f]+ u " "" name "${entry}")
  string(APPEND weakened "${name}\n")
endforeach()
file(WRITE "${OUT}.unique" "${weakened}")
# objcopy makes symbols local before it weakens any: two runs.
foreach(step "--remove-section=.group;--weaken-symbols=${OUT}.unique" "--keep-global-symbols=${OUT}.interface")
  execute_process(COMMAND ${OBJCOPY} ${step} ${merged} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy ${step}: ${status}")
  endif()
endforeach()

file(REMOVE "${OUT}")
execute_process(COMMAND ${AR} rcs ${OUT} ${merged} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ar: ${status}")
endif()
