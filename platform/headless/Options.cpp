/*
 * Takes one option off argv and checks its name before its value, so an unknown argument is
 * reported as such even when its value is missing too.
 */
#include "platform/headless/Options.h"

#include <algorithm>

namespace platform {

std::string ReadOption(int argc, char** argv, int& i, std::initializer_list<std::string_view> names, Option& out) {
  const std::string arg = argv[i] ? argv[i] : "";
  out = {arg, {}};
  bool inlineValue = false;
  // Only the first '=' splits: "--a=b=c" gives name --a, value b=c.
  if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
    out.name = arg.substr(0, eq);
    out.value = arg.substr(eq + 1);
    inlineValue = true;
  }
  if (std::find(names.begin(), names.end(), out.name) == names.end()) return "unknown argument " + arg;
  if (!inlineValue) {
    if (i + 1 >= argc || argv[i + 1] == nullptr) return out.name + " needs a value";
    out.value = argv[++i];
  }
  if (out.value.empty()) return out.name + " needs a value";
  return {};
}

}  // namespace platform
