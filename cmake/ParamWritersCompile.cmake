# A write of a parameter set compiles where its writer is let write and nowhere else: the same
# writes are compiled once with the writers' definitions (they must compile, or the check below
# proves nothing) and once in a file given another writer's (each must fail with the writer's
# message). Run by CTest: cmake -DCXX=<compiler> -DSOURCE=<tree> -DWORK=<dir> -P <this file>.
file(MAKE_DIRECTORY ${WORK})
set(cases
    "set.NextRunParams(SetupWriter::Run).ScanRate = 1.0f|QEL_WRITES_SETUP_Run|setup set"
    "set.DataSetParams(DataSetWriter::Processing).PointCount = 2|QEL_WRITES_DATA_Processing|data set")
set(failures 0)
set(n 0)
foreach(c ${cases})
  math(EXPR n "${n} + 1")
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 write)
  list(GET parts 1 definition)
  list(GET parts 2 what)
  set(file ${WORK}/write${n}.cpp)
  file(WRITE ${file} "#include \"app/DocDataSet.h\"\nvoid Write(DocDataSet& set) { ${write}; }\n")
  foreach(let ON OFF)
    set(defs -DQEL_WRITES_SETUP_GraphOptions -DQEL_WRITES_DATA_GraphOptions)
    if(let)
      list(APPEND defs -D${definition})
    endif()
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE}/src -I${SOURCE} ${defs}
                            ${file}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(let AND NOT status EQUAL 0)
      message(SEND_ERROR "'${write}' with ${definition} did not compile:\n${out}")
      math(EXPR failures "${failures} + 1")
    elseif(NOT let AND status EQUAL 0)
      message(SEND_ERROR "'${write}' compiled without ${definition}")
      math(EXPR failures "${failures} + 1")
    elseif(NOT let AND NOT out MATCHES "may not write the ${what} as this writer")
      message(SEND_ERROR "'${write}' without ${definition} failed otherwise:\n${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "param writers: ${n} writes, ${failures} failed")
endif()
message(STATUS "param writers: ${n} writes, each compiled only where its writer is let write")
