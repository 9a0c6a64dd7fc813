# Writes ddhost's manual page (OUTPUT.gz): help2man makes the page from `ddhost --help` and
# `ddhost --version`, EXTRA adds what the help does not say, and each subcommand's own --help
# becomes its part of the section COMMANDS, so the page cannot drift from the program.
#   cmake -DDDHOST=... -DHELP2MAN=... -DEXTRA=... -DOUTPUT=... -P make_man.cmake
foreach(var DDHOST HELP2MAN EXTRA OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_man.cmake: -D${var}=... is missing")
  endif()
endforeach()

# The service access code setting of the caller's environment must not shape the page.
unset(ENV{CV80_SERVICE_ACCESS_CODE})

function(run_help out)
  execute_process(COMMAND ${DDHOST} ${ARGN} --help OUTPUT_VARIABLE text ERROR_VARIABLE error
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ddhost ${ARGN} --help failed (${status}): ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# roff reads a backslash as an escape and a line that starts with . or ' as a request.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_help(help)
# The subcommands are the lines "  NAME   description" after the line "Subcommands:".
string(FIND "${help}" "\nSubcommands:\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "ddhost --help lists no subcommands (no line \"Subcommands:\")")
endif()
string(SUBSTRING "${help}" ${at} -1 listing)
string(REGEX MATCHALL "\n  [a-z][a-z-]*" names "${listing}")

file(READ ${EXTRA} extra)
set(commands "[COMMANDS]\nEvery command takes the global options as well, before or after its name.\n")
foreach(line IN LISTS names)
  string(STRIP "${line}" name)
  run_help(text ${name})
  roff_text(text "${text}")
  string(APPEND commands ".SS \"ddhost ${name}\"\n.nf\n${text}.fi\n")
endforeach()

get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUTPUT}.h2m "${extra}\n${commands}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --include=${OUTPUT}.h2m
          --output=${OUTPUT} ${DDHOST}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status}): ${error}")
endif()
# gzip -n keeps the file the same from build to build.
execute_process(COMMAND gzip -9nf ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} failed (${status})")
endif()
