// The driver's store commands: the player store and the two level files.

#include <cmath>

#include "engine/Files.h"
#include "engine/PrefStore.h"
#include "game/core/DataWriteRead.h"
#include "platform/headless/DriverCommands.h"

namespace platform {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. IsLevelFileName accepts exactly these names; the refusal text in File spells its
// names out by hand and has to be kept in step.
const std::vector<std::string_view>& LevelFileNames() {
  static const std::vector<std::string_view> names = {game::DataWriteRead::kMyLevelsFile,
                                                      game::DataWriteRead::kTestFile};
  return names;
}

namespace {

bool IsLevelFileName(std::string_view name) {
  for (auto n : LevelFileNames())
    if (n == name) return true;
  return false;
}

// Returns an empty string on success and the message to show otherwise. When Next gives nothing,
// an empty `why` means the line simply ended, so the usage text is returned; a filled one holds
// the reader's own reason and goes out unchanged.
std::string Pref(Driver&, LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  if (!sub) return why.empty() ? "pref needs set, del or clear" : why;
  engine::PrefStore& prefs = engine::Prefs();
  // Called after each change to the store: an empty write error passes through as success, any
  // other gets a prefix. The change itself is not undone here.
  auto written = [&]() -> std::string {
    std::string e = prefs.LastWriteError();
    return e.empty() ? e : "the player store could not save: " + e;
  };
  if (sub->text != "set" && sub->text != "del" && sub->text != "clear")
    return "pref needs set, del or clear, not " + sub->text;
  // Handled before the key is read, because clear is the one form without a key.
  if (sub->text == "clear") {
    if (!r.AtEnd()) return "pref clear takes no arguments";
    prefs.DeleteAll();
    return written();
  }
  auto key = r.Next(&why);
  if (!key) return why.empty() ? "pref " + sub->text + " needs a key" : why;
  if (key->text.empty()) return "a key may not be empty";
  if (sub->text == "del") {
    if (!r.AtEnd()) return "pref del takes one key";
    prefs.DeleteKey(key->text);
    return written();
  }
  auto type = r.Next(&why);
  if (!type) return why.empty() ? "pref set needs a type: int, float or string" : why;
  if (type->text == "string") {
    // A string value is the whole rest of the line rather than one word, so the check for surplus
    // words comes only after this branch.
    auto value = Unescape(r.Rest(), &why);
    if (!value) return why;
    prefs.SetString(key->text, *value);
    return written();
  }
  auto value = r.Next(&why);
  if (!value) return why.empty() ? "pref set " + key->text + " " + type->text + " needs a value" : why;
  if (!r.AtEnd()) return "pref set takes one value after the type";
  // An unknown type is noticed last: `pref set k bool` complains of the missing value, and only
  // `pref set k bool 1` reaches the message about the type.
  if (type->text == "int") {
    std::int32_t i = 0;
    if (value->quoted || !ParseWhole(value->text, i)) return "not a 32-bit integer: " + value->text;
    prefs.SetInt(key->text, i);
  } else if (type->text == "float") {
    float f = 0;
    // Infinities and NaN are refused even if they parse, so this command puts only finite floats
    // in the store. A quoted number is refused too, as for int.
    if (value->quoted || !ParseWhole(value->text, f) || !std::isfinite(f)) return "not a finite number: " + value->text;
    prefs.SetFloat(key->text, f);
  } else {
    return "pref set needs a type: int, float or string, not " + type->text;
  }
  return written();
}

std::string File(Driver&, LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  if (!sub) return why.empty() ? "file needs set or del" : why;
  if (sub->text != "set" && sub->text != "del") return "file needs set or del, not " + sub->text;
  auto name = r.Next(&why);
  if (!name) return why.empty() ? "file " + sub->text + " needs a file name" : why;
  // Only the two level files: a script must not reach outside the data
  // directory or over the player store.
  if (!IsLevelFileName(name->text))
    return "not a level file: " + name->text + " (files: LevelData.txt, TestData.txt)";
  std::string path = engine::Files::PathFor(name->text);
  if (sub->text == "del") {
    if (!r.AtEnd()) return "file del takes one file name";
    engine::Files::Remove(path);
    return {};
  }
  auto text = Unescape(r.Rest(), &why);
  if (!text) return why;
  engine::Files::WriteAtomic(path, *text);
  return {};
}

}  // namespace

void AddStoreCommands(DriverFamilies& f) {
  f.Add("pref", Pref);
  f.Add("file", File);
}

}  // namespace platform
