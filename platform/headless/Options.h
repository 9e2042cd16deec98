#pragma once
// Command-line options shared by the desktop game and the driver.

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct Option {
  std::string name;
  std::string value;
};

// Reads the option at argv[i], written "--name VALUE" or "--name=VALUE", whose
// name must be one of `names`; moves `i` past a separate value. Returns what
// is wrong in words, or nothing.
std::string ReadOption(int argc, char** argv, int& i, std::initializer_list<std::string_view> names, Option& out);

}  // namespace platform
