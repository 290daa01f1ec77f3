#pragma once
// Where the tests' data lie: KELMOR_TEST_DATA as ctest sets it, or the source tree's
// tests/data when a test program is started by hand.

#include <cstdlib>
#include <string>

inline std::string TestDataDirectory()
{
    const char* root = std::getenv("KELMOR_TEST_DATA");
    return root ? root : KELMOR_TEST_DATA_DIR;
}
