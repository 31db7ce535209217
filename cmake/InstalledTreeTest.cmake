# Run by CTest (vidra_installed_tree): installs the build into a fresh prefix,
# first the default install alone: checks that it holds the library's files
# and nothing else, that the pkg-config file points into it, builds examples/
# against that tree only (every example links), and runs the conversion
# example, which fails cleanly with the conversion library missing. Then adds
# the stand-ins (component "peers") and runs the examples again: the
# conversion of a generated record file, the watchdog client.
#   cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -D GENERATOR=... -P InstalledTreeTest.cmake
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "InstalledTreeTest: ${var} not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGV}\n${out}\n${err}")
  endif()
  set(RUN_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(examples ${WORK_DIR}/examples)
file(REMOVE_RECURSE ${WORK_DIR})

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f lib/libVidra.so lib/cmake/Vidra/VidraConfig.cmake lib/pkgconfig/vidra.pc include/vidra/Vidra.h)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# Nothing but the library's own files by default: no stand-in, no test program.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
foreach(f ${installed})
  if(NOT f MATCHES "^(lib/libVidra\\.so|lib/libvidra_gdi\\.so|lib/cmake/Vidra/|lib/pkgconfig/vidra\\.pc$|include/vidra/)")
    message(FATAL_ERROR "installed without being asked for: ${f}")
  endif()
endforeach()

# The pkg-config file points into the tree wherever it was installed.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run(${PKG_CONFIG} --cflags --libs vidra)
  string(STRIP "${RUN_OUTPUT}" flags)
  if(NOT flags MATCHES "-I[^ ]*/include" OR NOT flags MATCHES "-lVidra")
    message(FATAL_ERROR "pkg-config vidra gives: ${flags}")
  endif()
endif()

# The examples see only the installed tree: its package, its headers. A
# sanitizer build of the library needs its runtime in the client program too.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${examples} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  "-DCMAKE_CXX_FLAGS=${SANITIZER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZER_FLAGS}")
run(${CMAKE_COMMAND} --build ${examples})

# The default install alone: the library loads, and a conversion reports the
# missing conversion library with its code and an error line.
set(record ${WORK_DIR}/record.dat)
file(WRITE ${record} "WZTB not a real record file, only bytes to read")
execute_process(COMMAND ${examples}/vidra_example_convert ${record} ${WORK_DIR}/record.mp4
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "conversion library StreamShift.dll not found")
  message(FATAL_ERROR "conversion without the stand-ins: exit ${rc}\n${out}\n${err}")
endif()

# With the stand-ins: the media generator comes with them (and -h gives its
# usage), the conversion runs to its end, the decode processes start.
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component peers)
run(${prefix}/bin/vidra-mediagen -h)
if(NOT RUN_OUTPUT MATCHES "usage: vidra-mediagen")
  message(FATAL_ERROR "vidra-mediagen -h prints: ${RUN_OUTPUT}")
endif()
run(${prefix}/bin/vidra-mediagen --frames 20 --out ${record})
run(${examples}/vidra_example_convert ${record} ${WORK_DIR}/record.mp4)
if(NOT EXISTS ${WORK_DIR}/record.mp4)
  message(FATAL_ERROR "the conversion wrote nothing: ${RUN_OUTPUT}")
endif()

set(ENV{VIDRA_PIPE_DIR} ${WORK_DIR}/pipes)
file(MAKE_DIRECTORY ${WORK_DIR}/pipes)
run(${examples}/vidra_example_watchdog)
message(STATUS "${RUN_OUTPUT}")

# The README's quick start, as it stands there: its client and its
# CMakeLists.txt, built with find_package(Vidra) and with pkg-config, run on
# a generated stream.
file(READ ${SOURCE_DIR}/README.md readme)
function(readme_block marker out)
  string(FIND "${readme}" "<!-- ${marker} -->\n```" at)
  if(at LESS 0)
    message(FATAL_ERROR "README.md has no block marked ${marker}")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 rest)
  string(FIND "${rest}" "\n" eol)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${rest}" ${eol} -1 rest)  # from the opening fence
  string(FIND "${rest}" "\n" eol)
  math(EXPR eol "${eol} + 1")
  string(SUBSTRING "${rest}" ${eol} -1 rest)  # from the block's first line
  string(FIND "${rest}" "\n```" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  set(${out} "${block}\n" PARENT_SCOPE)
endfunction()
set(quick ${WORK_DIR}/quickstart)
readme_block(quickstart.cpp code)
readme_block(CMakeLists.txt lists)
file(WRITE ${quick}/quickstart.cpp "${code}")
file(WRITE ${quick}/CMakeLists.txt "${lists}")
run(${CMAKE_COMMAND} -S ${quick} -B ${quick}/out -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  "-DCMAKE_CXX_FLAGS=${SANITIZER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZER_FLAGS}")
run(${CMAKE_COMMAND} --build ${quick}/out)
run(${prefix}/bin/vidra-mediagen --header qzel --frames 50 --out ${quick}/clip.qzel)
# The stand-in players draw text, and a sanitizer build reports the font
# cache's known leaks; the quick start is the README's text, so they are taken
# off its report here rather than in its code.
if(SANITIZER_FLAGS)
  file(WRITE ${quick}/lsan.supp "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\n")
  set(ENV{LSAN_OPTIONS} "suppressions=${quick}/lsan.supp")
endif()
run(${quick}/out/quickstart ${quick}/clip.qzel)
if(NOT RUN_OUTPUT MATCHES "play state 1, code 0x00000000" OR NOT RUN_OUTPUT MATCHES "play state 15, code")
  message(FATAL_ERROR "the quick start printed: ${RUN_OUTPUT}")
endif()
if(PKG_CONFIG)
  run(${PKG_CONFIG} --cflags --libs vidra)
  separate_arguments(flags UNIX_COMMAND "${RUN_OUTPUT}")
  separate_arguments(sanitizer UNIX_COMMAND "${SANITIZER_FLAGS}")
  run(c++ -std=c++17 ${sanitizer} ${quick}/quickstart.cpp ${flags} -o ${quick}/quickstart-pc)
  run(${quick}/quickstart-pc ${quick}/clip.qzel)
endif()
