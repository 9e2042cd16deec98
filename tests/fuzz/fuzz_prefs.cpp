// The player store against a map of keys. The bytes pick a run of writes,
// deletes, batches and reopenings of the SQLite store; every read must give
// what the map holds, and a store opened again must open cleanly and hold
// exactly what was saved.

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/PrefStore.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fs = std::filesystem;
using fuzzcheck::Show;

namespace {

fs::path gDir;

struct Value {
  engine::PrefStore::Type type;
  std::int32_t i = 0;
  float f = 0;
  std::string s;
  bool operator==(const Value& o) const {
    // Floats compare by their bits, so that -0 and 0 stay apart.
    return type == o.type && i == o.i && std::memcmp(&f, &o.f, sizeof f) == 0 && s == o.s;
  }
};
using Model = std::map<std::string, Value>;

std::string Key(FuzzedDataProvider& in) {
  // Mostly a few names, so that writes meet earlier ones; sometimes any bytes.
  static const char* const names[] = {"Heart", "Diamond", "Level", "TimerStartTime", ""};
  if (in.ConsumeBool()) return names[in.ConsumeIntegralInRange<int>(0, 4)];
  return in.ConsumeRandomLengthString(12);
}

void Agree(const engine::PrefStore& store, const Model& m, const char* when) {
  const std::vector<engine::PrefStore::Entry> all = store.All();
  FUZZ_CHECK(all.size() == m.size(), "the store holds the model's keys", std::string(when) + ": " +
             std::to_string(all.size()) + " keys, model " + std::to_string(m.size()));
  auto it = m.begin();
  for (const engine::PrefStore::Entry& e : all) {
    FUZZ_CHECK(it->first == e.key, "keys come back by name, in order", std::string(when) + ": " + Show(e.key));
    const Value got{e.type, e.i, e.f, e.s};
    FUZZ_CHECK(got == it->second, "a key holds the value written last", std::string(when) + ": " + Show(e.key));
    ++it;
  }
}

std::unique_ptr<engine::PrefStore> Open() {
  std::string message;
  auto store = engine::OpenSqlitePrefStore(gDir / engine::kPrefFileName, &message);
  FUZZ_CHECK(message.empty(), "the store opens cleanly", message);
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "qf-fuzz-prefs-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  gDir = tmpl;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(gDir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(gDir, ec)) fs::remove(entry.path(), ec);

  auto store = Open();
  Model m;
  int depth = 0;
  for (int op = 0; op < 24 && in.remaining_bytes() > 0; ++op) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: {
        const std::string key = Key(in);
        const auto v = in.ConsumeIntegral<std::int32_t>();
        store->SetInt(key, v);
        m[key] = {engine::PrefStore::Type::Int, v, 0, {}};
        break;
      }
      case 1: {
        const std::string key = Key(in);
        float v = in.ConsumeFloatingPoint<float>();
        if (!std::isfinite(v)) v = 0.5f;  // the game stores finite floats only
        store->SetFloat(key, v);
        m[key] = {engine::PrefStore::Type::Float, 0, v, {}};
        break;
      }
      case 2: {
        const std::string key = Key(in);
        const std::string v = in.ConsumeRandomLengthString(40);
        store->SetString(key, v);
        m[key] = {engine::PrefStore::Type::String, 0, 0, v};
        break;
      }
      case 3: {
        const std::string key = Key(in);
        store->DeleteKey(key);
        m.erase(key);
        break;
      }
      case 4:
        if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
          store->DeleteAll();
          m.clear();
        }
        break;
      case 5:
        if (depth < 3) {
          store->BeginBatch();
          ++depth;
        }
        break;
      case 6:
        if (depth > 0) {
          store->EndBatch();
          --depth;
        }
        break;
      default:
        if (depth == 0) {
          // Everything outside a batch is saved: a fresh open finds it all.
          store.reset();
          store = Open();
          Agree(*store, m, "after opening the store again");
        }
        break;
    }
    FUZZ_CHECK(store->LastWriteError().empty(), "every change is saved", store->LastWriteError());
    Agree(*store, m, "after a change");
  }
  while (depth-- > 0) store->EndBatch();
  store.reset();
  store = Open();
  Agree(*store, m, "at the end, opened again");
  return 0;
}
