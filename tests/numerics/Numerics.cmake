# Independent check of the regression's figures: numpy recomputes every fit, scipy gives
# the exact F and t distributions.
add_executable(regression_dump
    ${CMAKE_SOURCE_DIR}/tests/numerics/RegressionDump.cpp
    ${CMAKE_SOURCE_DIR}/tools/BatchWorkspace.cpp
    ${CMAKE_SOURCE_DIR}/tools/ConsoleUserInterface.cpp)
target_link_libraries(regression_dump PRIVATE kelmor_core)
# The system's interpreter, which has the distribution's numpy and scipy.
find_program(KELMOR_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KELMOR_SYSTEM_PYTHON3 python3)
add_test(NAME numerics_check_regression
    COMMAND ${KELMOR_SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/numerics/check_regression.py
            $<TARGET_FILE:regression_dump> ${CMAKE_SOURCE_DIR}/resources/samples/sample.cfg)
add_test(NAME numerics_check_table
    COMMAND ${KELMOR_SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/numerics/check_table.py
            $<TARGET_FILE:kelmor-batch> ${CMAKE_CURRENT_BINARY_DIR}/check_table)
set_tests_properties(numerics_check_regression PROPERTIES TIMEOUT 120)
# The table check refits every row of a 3,000-protein project without each protein.
set_tests_properties(numerics_check_table PROPERTIES TIMEOUT 600)
