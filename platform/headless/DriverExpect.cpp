// The driver's `expect`: compares a member of the dump with a JSON value.

#include "platform/headless/DriverCommands.h"

namespace platform {

namespace {

// Checks one member of the dump against a value. The words before the operator form a path, the
// rest of the line is the JSON value, and the path is then walked through a fresh snapshot. A
// malformed line fails without values, while a failed comparison carries the expected and actual
// ones. The since-the-previous-dump period is not reset, so several checks can look at the same
// sounds, loads and log.
std::optional<LineError> Expect(Driver& d, LineReader& r) {
  static constexpr std::string_view kOps[] = {"==", "!=", "<", "<=", ">", ">=", "contains", "absent", "present"};
  auto fail = [](std::string why) { return std::optional<LineError>(LineError{std::move(why), {}, {}, false}); };
  std::vector<Token> path;
  std::string op, why;
  while (true) {
    auto t = r.Next(&why);
    if (!t) return fail(why.empty() ? "expect needs an operator: == != < <= > >= contains absent present" : why);
    bool isOp = false;
    // Quoting an operator word makes it a path step, so a member named "contains" can still be
    // reached.
    if (!t->quoted)
      for (auto o : kOps)
        if (o == t->text) isOp = true;
    if (isOp) {
      op = t->text;
      break;
    }
    path.push_back(std::move(*t));
  }
  if (path.empty()) return fail("expect needs a member of the dump before " + op);

  std::optional<Json> wanted;
  if (op == "absent" || op == "present") {
    if (!r.AtEnd()) return fail("expect ... " + op + " takes nothing after it");
  } else {
    // Taken as raw text rather than as tokens, so a value with blanks or quotes reaches the JSON
    // parser whole.
    std::string_view rest = r.RestTrimmed();
    if (rest.empty()) return fail("expect ... " + op + " needs a JSON value after it");
    wanted = ParseJson(rest, &why);
    if (!wanted) return fail("bad JSON value after " + op + ": " + why);
  }

  std::string where;
  for (auto& t : path) where += (where.empty() ? "" : " ") + (t.quoted ? JsonQuote(t.text) : t.text);

  d.DumpErrors().clear();
  Json snap = d.Snapshot();
  const Json* cur = &snap;
  for (auto& t : path) {
    const Json* next = nullptr;
    if (cur->isObject()) {
      // In an object even digits are a member name; an unquoted whole number is an index only in a
      // list. Negative ones count from the end: in a list of 3, -1 becomes 2, while -4 becomes -1
      // and is absent.
      next = cur->Find(t.text);
    } else if (cur->isArray() && !t.quoted && IsInteger(t.text)) {
      std::int64_t i = 0;
      if (ParseWhole(t.text, i)) {
        auto n = static_cast<std::int64_t>(cur->asArray().size());
        if (i < 0) i += n;
        if (i >= 0 && i < n) next = &cur->asArray()[static_cast<std::size_t>(i)];
      }
    }
    cur = next;
    if (!cur) break;
  }

  if (op == "absent" || op == "present") {
    // A null `cur` means the path led nowhere. A member whose value is JSON null was found, so it
    // counts as present.
    bool ok = (cur == nullptr) == (op == "absent");
    if (ok) return std::nullopt;
    LineError e{"expect failed: " + where + " is " + (cur ? "present" : "absent"), {}, {}, true};
    e.expected = op;
    e.actual = cur ? *cur : Json("absent");
    return e;
  }

  std::string text = where + " " + op + " " + wanted->Dump();
  // A missing member fails every remaining operator, `!=` included.
  if (!cur) {
    LineError e{"expect failed: " + text + "; " + where + " is absent", *wanted, Json("absent"), true};
    return e;
  }
  bool ok = false;
  if (op == "==") {
    ok = *cur == *wanted;
  } else if (op == "!=") {
    ok = !(*cur == *wanted);
  } else if (op == "contains") {
    if (cur->isArray()) {
      for (auto& e : cur->asArray())
        if (e == *wanted) ok = true;
    } else if (cur->isString() && wanted->isString()) {
      ok = cur->asString().find(wanted->asString()) != std::string::npos;
    } else if (cur->isObject() && wanted->isString()) {
      ok = cur->Find(wanted->asString()) != nullptr;
    } else {
      return fail("contains needs a list, a text or an object on the left (and a text for those two): " + text);
    }
  } else {
    // Ordering values that are not numbers is reported as a misuse of the operator, without
    // expected and actual values.
    if (!cur->isNumber() || !wanted->isNumber()) return fail(op + " compares numbers: " + text);
    double a = cur->asNumber(), b = wanted->asNumber();
    ok = op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
  }
  if (ok) return std::nullopt;
  LineError e{"expect failed: " + text + "; actual " + cur->Dump(), *wanted, *cur, true};
  return e;
}

}  // namespace

void AddExpectCommands(DriverFamilies& f) { f.AddFull("expect", Expect); }

}  // namespace platform
