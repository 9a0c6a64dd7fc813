# Install rules and the Debian package. The installed tree is relocatable: ddhost finds the
# platform library and the module folder, and the module the platform library, by paths relative
# to themselves, and the CMake and pkg-config files locate the prefix from where they are.
include(CMakePackageConfigHelpers)

set(DDC_PACKAGE_NAME corvane80-ddc)
set(DDC_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/${DDC_PACKAGE_NAME})
set(DDC_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ddc)

# "$ORIGIN/<path from a folder of the installed tree to the library folder>".
function(ddc_origin_rpath out from_full_dir)
  file(RELATIVE_PATH relative ${from_full_dir} ${CMAKE_INSTALL_FULL_LIBDIR})
  if(relative STREQUAL "")
    set(${out} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out} "$ORIGIN/${relative}" PARENT_SCOPE)
  endif()
endfunction()

ddc_origin_rpath(ddc_bin_rpath ${CMAKE_INSTALL_FULL_BINDIR})
ddc_origin_rpath(ddc_module_rpath ${DDC_MODULE_INSTALL_FULL_DIR})
set_target_properties(ddhost PROPERTIES INSTALL_RPATH "${ddc_bin_rpath}")
set_target_properties(DDCAVL_H7K5Q0601 PROPERTIES INSTALL_RPATH "${ddc_module_rpath}")

install(TARGETS ddhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS DDCAVL_H7K5Q0601 LIBRARY DESTINATION ${DDC_MODULE_INSTALL_DIR})
install(TARGETS ddc_platform EXPORT ddcTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ddc DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# find_package(ddc) gives ddc::platform and DDC_MODULE_DIR, the folder of the installed modules.
install(EXPORT ddcTargets NAMESPACE ddc:: DESTINATION ${DDC_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ddcConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ddcConfig.cmake
  INSTALL_DESTINATION ${DDC_CMAKE_INSTALL_DIR}
  PATH_VARS DDC_MODULE_INSTALL_DIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ddcConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ddcConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/ddcConfigVersion.cmake
        DESTINATION ${DDC_CMAKE_INSTALL_DIR})

# pkg-config: the prefix is found from the .pc file's own folder.
file(RELATIVE_PATH DDC_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" DDC_PC_PREFIX "${DDC_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ddc.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ddc.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ddc.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The manual page, made by help2man from ddhost's own help (not in the sanitizer and fuzzer
# builds, whose ddhost is not the one that is shipped).
find_program(DDC_HELP2MAN help2man)
if(DDC_HELP2MAN AND NOT DDC_SANITIZE AND NOT DDC_FUZZ)
  set(ddc_man ${CMAKE_CURRENT_BINARY_DIR}/man/ddhost.1)
  add_custom_command(
    OUTPUT ${ddc_man}.gz
    COMMAND ${CMAKE_COMMAND} -DDDHOST=$<TARGET_FILE:ddhost> -DHELP2MAN=${DDC_HELP2MAN}
            -DEXTRA=${PROJECT_SOURCE_DIR}/ddhost/doc/ddhost.h2m -DOUTPUT=${ddc_man}
            -P ${CMAKE_CURRENT_LIST_DIR}/make_man.cmake
    DEPENDS ddhost DDCAVL_H7K5Q0601 ${CMAKE_CURRENT_LIST_DIR}/make_man.cmake
            ${PROJECT_SOURCE_DIR}/ddhost/doc/ddhost.h2m
    COMMENT "Writing the ddhost manual page from its help"
    VERBATIM)
  add_custom_target(ddhost_man ALL DEPENDS ${ddc_man}.gz)
  install(FILES ${ddc_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT DDC_HELP2MAN)
  message(WARNING "help2man is not installed: no manual page is built or installed "
                  "(tools/bootstrap installs it)")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/ddhost/completion/ddhost.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ddhost)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/formats.md
        DESTINATION ${DDC_DOC_INSTALL_DIR})

# cpack -G DEB: one package with the host, the module, the runtime and its development files.
set(CPACK_PACKAGE_NAME ${DDC_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Corvane 80 device-description project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Corvane 80 HART device description and the ddhost reference host")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The device-description component of the Coriolis flowmeter Corvane 80 (a loadable module), "
    "the platform runtime that hosts and modules share, its headers with a CMake and a pkg-config "
    "package, and ddhost, a host that reads, writes and configures the device over HART "
    "(HART-IP, a serial HART modem, or the built-in simulated device).")
# The package carries the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvane 80 DDC maintainers <ddc-maintainers@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform library is the package's own: dpkg-shlibdeps takes it from the staged tree.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
include(CPack)
