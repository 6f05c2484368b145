# Runs qel-dialogdump for one family and compares its output with the golden file.
execute_process(COMMAND ${TOOL} --family ${FAMILY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qel-dialogdump --family ${FAMILY} failed: ${rc}")
endif()
file(READ ${GOLDEN} golden)
if(NOT out STREQUAL golden)
  message(FATAL_ERROR "qel-dialogdump --family ${FAMILY} differs from ${GOLDEN}")
endif()
