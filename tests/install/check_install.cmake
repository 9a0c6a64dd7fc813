# Installs the build into a scratch prefix, moves the prefix, and uses it from there as someone
# off this team would: runs ddhost's main job without --module, reads the manual page, asks
# pkg-config, and builds and runs a host of its own with find_package(ddc).
#   cmake -DBUILD_DIR= -DWORK= -DCONSUMER= -DGENERATOR= -DCXX= -DLIBDIR= -DMODULE_DIR= -DDOC_DIR=
#         -DDATADIR= -DMANDIR= -DINCLUDEDIR= -DBINDIR= -DLOCALEDIR= -DLANGUAGES=de,fr
#         -P check_install.cmake

include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

string(REPLACE "," ";" LANGUAGES "${LANGUAGES}")
file(REMOVE_RECURSE ${WORK})
set(first ${WORK}/first)
set(prefix ${WORK}/moved)
run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${first})

# Everything lands where GNUInstallDirs says, and nothing names the prefix it was installed to.
file(RENAME ${first} ${prefix})
set(installed_files
    ${BINDIR}/ddhost
    ${MODULE_DIR}/DDCAVL_H7K5Q0601.so
    ${LIBDIR}/libddc_platform.so
    ${INCLUDEDIR}/ddc/module.hpp
    ${INCLUDEDIR}/ddc/host/all.hpp
    ${LIBDIR}/cmake/ddc/ddcConfig.cmake
    ${LIBDIR}/cmake/ddc/ddcConfigVersion.cmake
    ${LIBDIR}/pkgconfig/ddc.pc
    ${MANDIR}/man1/ddhost.1.gz
    ${DATADIR}/bash-completion/completions/ddhost
    ${DOC_DIR}/README.md
    ${DOC_DIR}/formats.md)
foreach(language ${LANGUAGES})
  list(APPEND installed_files ${LOCALEDIR}/${language}/LC_MESSAGES/ddhost.mo)
endforeach()
foreach(file ${installed_files})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the installation lacks ${file}")
  endif()
endforeach()
file(GLOB platform_files RELATIVE ${prefix}/${LIBDIR} ${prefix}/${LIBDIR}/libddc_platform.so*)
list(SORT platform_files)
set(expected libddc_platform.so libddc_platform.so.${VERSION_MAJOR} libddc_platform.so.${VERSION})
if(NOT platform_files STREQUAL expected)
  message(FATAL_ERROR "platform library files: ${platform_files}, expected ${expected}")
endif()
run(COMMAND readelf -d ${prefix}/${LIBDIR}/libddc_platform.so.${VERSION} OUTPUT dynamic)
expect_in("${dynamic}" "Library soname: [libddc_platform.so.${VERSION_MAJOR}]" "the library's SONAME")

# ddhost finds the runtime and the module relative to itself.
set(state_env XDG_STATE_HOME=${WORK}/state XDG_CONFIG_HOME=${WORK}/config)
run(COMMAND ${CMAKE_COMMAND} -E env ${state_env} ${prefix}/${BINDIR}/ddhost info OUTPUT info)
expect_in("${info}" "${prefix}/${MODULE_DIR}" "ddhost info")
run(COMMAND ${CMAKE_COMMAND} -E env ${state_env} ${prefix}/${BINDIR}/ddhost OUTPUT overview)
expect_in("${overview}" "CV80" "the overview")
# and its message catalogues.
run(COMMAND ${CMAKE_COMMAND} -E env ${state_env} ${prefix}/${BINDIR}/ddhost --lang de
    OUTPUT overview)
expect_in("${overview}" "Identität" "the overview in German")

find_program(MAN man)
if(MAN)
  run(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=100 ${MAN} -P cat -l ${prefix}/${MANDIR}/man1/ddhost.1.gz
      OUTPUT page)
  foreach(needle "ddhost download" "--dry-run" "CV80_SERVICE_ACCESS_CODE" "EXIT STATUS")
    expect_in("${page}" "${needle}" "the manual page")
  endforeach()
endif()

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  run(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
      ${PKG_CONFIG} --libs --cflags ddc OUTPUT flags)
  expect_in("${flags}" "-lddc_platform" "pkg-config --libs")
  run(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
      ${PKG_CONFIG} --variable=moduledir ddc OUTPUT moduledir)
  string(STRIP "${moduledir}" moduledir)
  if(NOT EXISTS ${moduledir}/DDCAVL_H7K5Q0601.so)
    message(FATAL_ERROR "pkg-config's moduledir ${moduledir} holds no module")
  endif()
endif()

# A host of its own, from the package alone.
run(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/consumer -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer)
run(COMMAND ${WORK}/consumer/kernel_info OUTPUT kernel)
message(STATUS "kernel information from the installed module:\n${kernel}")
foreach(needle "manufacturer: Avelund" "device: Corvane / 80 / V2.00.0x" "version: 1.4.188.39"
               "server: ${prefix}/${MODULE_DIR}/DDCAVL_H7K5Q0601.dll")
  expect_in("${kernel}" "${needle}" "the consumer's output")
endforeach()
file(REMOVE_RECURSE ${WORK})
