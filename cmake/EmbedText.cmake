# Turns a text file into a C++ source holding it as a string.
file(READ ${IN} content HEX)
string(LENGTH "${content}" hex_len)
set(bytes "")
if(hex_len GREATER 0)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
endif()
file(WRITE ${OUT} "// Generated from data/LevelData.txt; do not edit.\n#include <string_view>\nnamespace game {\nstatic const char kLevelData[] = {${bytes} '\\0'};\nstd::string_view BuiltInLevelText() { return {kLevelData, sizeof(kLevelData) - 1}; }\n}\n")
