# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -P Gzip.cmake
# Compresses one file as Debian wants documentation and manual pages: gzip -9n, which leaves the
# file's name and time out of the result, so the same text always gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
execute_process(COMMAND "${GZIP_PROGRAM}" -9nc "${INPUT}" OUTPUT_FILE "${OUTPUT}.partial" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}.partial")
    message(FATAL_ERROR "gzip could not compress ${INPUT}")
endif()
file(RENAME "${OUTPUT}.partial" "${OUTPUT}")
