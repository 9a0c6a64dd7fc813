# Collects the words that ddhost's sources give to Tr and TrLater into ddhost.pot, then either
# merges them into every po/LANGUAGE.po (MODE=update) or checks that every catalogue translates
# every one of them (MODE=check).
#   cmake -DMODE=update|check -DSOURCE_DIR= -DWORK= -DXGETTEXT= -DMSGMERGE= -DMSGCMP=
#         -DLANGUAGES=de,fr -P messages.cmake

foreach(tool XGETTEXT MSGMERGE MSGCMP)
  if(NOT ${tool} OR ${tool} MATCHES "NOTFOUND$")
    message(FATAL_ERROR "GNU gettext's tools are not installed; run tools/bootstrap")
  endif()
endforeach()

string(REPLACE "," ";" LANGUAGES "${LANGUAGES}")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/ddhost/*.cpp ${SOURCE_DIR}/ddhost/*.hpp)
list(SORT sources)
set(template ${WORK}/ddhost.pot)
# Only ddhost's own markers count, not gettext's usual keywords.
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword --keyword=Tr --keyword=TrLater
          --add-comments=TRANSLATORS: --package-name=ddhost --no-location --sort-output
          --output=${template} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed:\n${errors}")
endif()

set(failed "")
foreach(language ${LANGUAGES})
  set(catalogue ${SOURCE_DIR}/po/${language}.po)
  if(MODE STREQUAL "update")
    execute_process(
      COMMAND ${MSGMERGE} --quiet --update --backup=none --no-location --sort-output
              ${catalogue} ${template}
      RESULT_VARIABLE status ERROR_VARIABLE errors)
  else()
    # Untranslated and fuzzy entries count as missing.
    execute_process(COMMAND ${MSGCMP} ${catalogue} ${template}
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
  endif()
  if(NOT status EQUAL 0)
    string(APPEND failed "po/${language}.po:\n${errors}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}Translate the words above (cmake --build BUILD --target "
                      "ddhost_update_po adds new ones to the catalogues first)")
endif()
