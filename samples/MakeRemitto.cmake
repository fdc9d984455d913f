# cmake -DTOOL=remitto-tool -DSAMPLES=samples -DOUTPUT=bin/Remitto -P MakeRemitto.cmake
#
# Builds the sample Remitto file with remitto-tool: the signature, then the
# products and the twelve administrative texts with load, from the folder
# as dump writes it. The file is built under a temporary name and renamed at
# the end, so an interrupted build never leaves half a file that would then
# be kept.
if(EXISTS "${OUTPUT}")
  return()
endif()

set(work "${OUTPUT}.part")
file(REMOVE "${work}")

macro(check_tool what)
  if(NOT result EQUAL 0)
    file(REMOVE "${work}")
    message(FATAL_ERROR "remitto-tool ${what} failed: ${error}")
  endif()
endmacro()

# The signature goes straight to execute_process, never through a list, so
# that a semicolon in it stays a semicolon.
file(READ "${SAMPLES}/signature.txt" signature)
string(STRIP "${signature}" signature)
execute_process(COMMAND "${TOOL}" put "${work}" MIMS 1 --string "${signature}" --name "BEOS:APP_SIG"
  RESULT_VARIABLE result ERROR_VARIABLE error)
check_tool("put MIMS 1")

execute_process(COMMAND "${TOOL}" load "${SAMPLES}" "${work}"
  RESULT_VARIABLE result ERROR_VARIABLE error)
check_tool("load ${SAMPLES}")

file(RENAME "${work}" "${OUTPUT}")
message(STATUS "Sample Remitto file: ${OUTPUT}")
