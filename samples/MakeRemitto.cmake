# cmake -DTOOL=remitto-tool -DSAMPLES=samples -DOUTPUT=bin/Remitto -P MakeRemitto.cmake
#
# Builds the sample Remitto file with remitto-tool: the signature, the twelve
# administrative texts and the products, imported one by one in file name
# order. The file is built under a temporary name and renamed at the end, so
# an interrupted build never leaves half a file that would then be kept.
if(EXISTS "${OUTPUT}")
  return()
endif()

set(work "${OUTPUT}.part")
file(REMOVE "${work}")

# Texts go straight to execute_process, never through a list, so that a
# semicolon in them stays a semicolon.
macro(check_tool what)
  if(NOT result EQUAL 0)
    file(REMOVE "${work}")
    message(FATAL_ERROR "remitto-tool ${what} failed: ${error}")
  endif()
endmacro()

file(READ "${SAMPLES}/signature.txt" signature)
string(STRIP "${signature}" signature)
execute_process(COMMAND "${TOOL}" put "${work}" MIMS 1 --string "${signature}" --name "BEOS:APP_SIG"
  RESULT_VARIABLE result ERROR_VARIABLE error)
check_tool("put MIMS 1")

foreach(id RANGE 27 38)
  file(READ "${SAMPLES}/texts/${id}.txt" text)
  execute_process(COMMAND "${TOOL}" put "${work}" strs ${id} --string "${text}"
    RESULT_VARIABLE result ERROR_VARIABLE error)
  check_tool("put strs ${id}")
endforeach()

file(GLOB products "${SAMPLES}/products/*.txt")
list(SORT products)
foreach(product IN LISTS products)
  execute_process(COMMAND "${TOOL}" import "${work}" "${product}"
    RESULT_VARIABLE result ERROR_VARIABLE error)
  check_tool("import ${product}")
endforeach()

file(RENAME "${work}" "${OUTPUT}")
message(STATUS "Sample Remitto file: ${OUTPUT}")
