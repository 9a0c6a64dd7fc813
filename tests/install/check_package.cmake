# Builds the Debian package from the build as `cpack -G DEB` does, and checks what dpkg would
# see: the package's fields, the dependencies dpkg-shlibdeps found, its files, and that ddhost
# runs from the unpacked tree without --module.
#   cmake -DBUILD_DIR= -DWORK= -DCPACK= -P check_package.cmake

include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK})
file(GLOB packages ${WORK}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages in ${WORK}: ${packages}")
endif()

run(COMMAND dpkg-deb --field ${packages} Package Version Architecture Depends OUTPUT fields)
expect_match("${fields}" "Package: corvane80-ddc\n" "the package's fields")
expect_match("${fields}" "Depends: [^\n]*libc6 \\(>= [0-9.]+\\)" "the dependencies")
expect_match("${fields}" "Depends: [^\n]*libstdc\\+\\+6 \\(>= [0-9.]+\\)" "the dependencies")
expect_match("${fields}" "Depends: [^\n]*libreadline8" "the dependencies")
# The platform library is in the package: nothing may depend on another package for it.
if(fields MATCHES "ddc_platform")
  message(FATAL_ERROR "the package depends on its own library:\n${fields}")
endif()

run(COMMAND dpkg-deb --contents ${packages} OUTPUT contents)
foreach(file ./usr/bin/ddhost ./usr/lib/ddc/modules/DDCAVL_H7K5Q0601.so
             ./usr/share/man/man1/ddhost.1.gz ./usr/share/bash-completion/completions/ddhost
             ./usr/share/doc/corvane80-ddc/README.md ./usr/lib/cmake/ddc/ddcConfig.cmake
             ./usr/share/locale/de/LC_MESSAGES/ddhost.mo ./usr/share/locale/ja/LC_MESSAGES/ddhost.mo)
  string(REPLACE "+" "\\+" pattern "${file}")
  expect_match("${contents}" " ${pattern}(\n| ->)" "the package's files")
endforeach()

run(COMMAND dpkg-deb -x ${packages} ${WORK}/root)
run(COMMAND ${CMAKE_COMMAND} -E env XDG_STATE_HOME=${WORK}/state XDG_CONFIG_HOME=${WORK}/config
            ${WORK}/root/usr/bin/ddhost info OUTPUT info)
expect_match("${info}" "module: ${WORK}/root/usr/lib/ddc/modules/DDCAVL_H7K5Q0601.so" "ddhost info")
file(REMOVE_RECURSE ${WORK})
