// The driver's outside services: scripted ad networks and game services that
// answer only when the script says so, the commands that make them answer,
// and the dump member `sdk`. Every launch starts with fresh services, as a
// fresh start of the app would.

#include <memory>
#include <optional>

#include "game/services/ScriptedServices.h"
#include "platform/headless/DriverCommands.h"

namespace platform {

namespace {

using game::services::ScriptedServices;
using game::services::ShowResult;

struct ServiceRun {
  std::shared_ptr<ScriptedServices> services;
  std::vector<std::string> calls;            // of services gone with a relaunch, not yet dumped
  std::optional<std::string> setupFailure;   // asked for before a launch
  const game::services::AdNetwork* installed = nullptr;
};

ServiceRun& Run() {
  static ServiceRun run;
  return run;
}

void FreshServices() {
  ServiceRun& run = Run();
  // Services installed by an earlier run of the driver (this one started
  // with the null ones) belong to that run: their calls are not this run's.
  bool ours = run.services && run.installed == &game::services::Ads();
  if (ours) {
    for (auto& c : run.services->TakeCalls()) run.calls.push_back(std::move(c));
  } else {
    run.calls.clear();
  }
  run.services = std::make_shared<ScriptedServices>();
  if (run.setupFailure) {
    run.services->FailNextSetup(std::move(*run.setupFailure));
    run.setupFailure.reset();
  }
  game::services::Services made = run.services->Make();
  run.installed = made.ads.get();
  game::services::Install(std::move(made));
}

// The words of a command, all of them plain words or quoted texts.
std::optional<std::vector<std::string>> Words(LineReader& r, std::string* why) {
  std::vector<std::string> words;
  while (!r.AtEnd()) {
    auto t = r.Next(why);
    if (!t) return std::nullopt;
    words.push_back(t->text);
  }
  return words;
}

// Runs `what` inside a frame, as input arrives: the events it raises reach
// the game in that frame.
std::string InFrame(Driver& d, std::function<std::string(ScriptedServices&)> what) {
  if (auto e = d.NeedLaunch(); !e.empty()) return e;
  return d.RunAction([what = std::move(what)] {
    auto& s = Run().services;
    if (!s) return std::string("the services are not running");
    return what(*s);
  });
}

std::string Ads(Driver& d, LineReader& r) {
  std::string why;
  auto w = Words(r, &why);
  if (!w) return why;
  const char* usage = "ads needs: load heart|diamond|interstitial|banner ok|fail, earn or close";
  if (w->empty()) return usage;
  const std::string& sub = (*w)[0];
  if (sub == "load") {
    if (w->size() != 3 || ((*w)[2] != "ok" && (*w)[2] != "fail")) return "ads load needs a unit and ok or fail";
    const std::string unit = (*w)[1];
    if (unit != "heart" && unit != "diamond" && unit != "interstitial" && unit != "banner")
      return "no ad unit " + unit + " (units: heart, diamond, interstitial, banner)";
    bool ok = (*w)[2] == "ok";
    return InFrame(d, [unit, ok](ScriptedServices& s) { return s.CompleteLoads(unit, ok); });
  }
  if (sub == "earn" || sub == "close") {
    if (w->size() != 1) return "ads " + sub + " takes no arguments";
    bool earn = sub == "earn";
    return InFrame(d, [earn](ScriptedServices& s) { return earn ? s.Earn() : s.Close(); });
  }
  return usage;
}

std::string Video(Driver& d, LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  const char* usage = "video needs: ready PLACEMENT, error TEXT, start PLACEMENT or finish PLACEMENT finished|skipped|failed";
  if (!sub) return why.empty() ? usage : why;
  if (sub->text == "error") {
    // The message is the rest of the line, a quoted text or free text.
    auto t = r.Next(&why);
    if (!t) return why.empty() ? "video error needs a message" : why;
    std::string message = t->text;
    if (!t->quoted) {
      while (!r.AtEnd()) {
        auto more = r.Next(&why);
        if (!more) return why;
        message += " " + more->text;
      }
    } else if (!r.AtEnd()) {
      return "video error takes one message (quote one with blanks)";
    }
    return InFrame(d, [message](ScriptedServices& s) { return s.VideoError(message); });
  }
  auto w = Words(r, &why);
  if (!w) return why;
  if (sub->text == "ready" || sub->text == "start") {
    if (w->size() != 1) return "video " + sub->text + " needs one placement";
    std::string placement = (*w)[0];
    bool ready = sub->text == "ready";
    return InFrame(d, [placement, ready](ScriptedServices& s) {
      return ready ? s.VideoReady(placement) : s.VideoStart(placement);
    });
  }
  if (sub->text == "finish") {
    if (w->size() != 2) return "video finish needs a placement and finished, skipped or failed";
    std::optional<ShowResult> result;
    if ((*w)[1] == "finished") result = ShowResult::Finished;
    if ((*w)[1] == "skipped") result = ShowResult::Skipped;
    if ((*w)[1] == "failed") result = ShowResult::Failed;
    if (!result) return "video finish needs finished, skipped or failed, not " + (*w)[1];
    std::string placement = (*w)[0];
    ShowResult res = *result;
    return InFrame(d, [placement, res](ScriptedServices& s) { return s.VideoFinish(placement, res); });
  }
  return usage;
}

std::string Games(Driver& d, LineReader& r) {
  std::string why;
  auto sub = r.Next(&why);
  const char* usage = "games needs: signin ok|fail or setup-fail TEXT";
  if (!sub) return why.empty() ? usage : why;
  if (sub->text == "setup-fail") {
    auto text = Unescape(r.RestTrimmed(), &why);
    if (!text) return why;
    if (text->empty()) return "games setup-fail needs the failure's message";
    if (!d.launched() || !Run().services) {
      Run().setupFailure = *text;
      return {};
    }
    Run().services->FailNextSetup(*text);
    return {};
  }
  if (sub->text == "signin") {
    auto w = Words(r, &why);
    if (!w) return why;
    if (w->size() != 1 || ((*w)[0] != "ok" && (*w)[0] != "fail")) return "games signin needs ok or fail";
    bool ok = (*w)[0] == "ok";
    return InFrame(d, [ok](ScriptedServices& s) { return s.SignIn(ok); });
  }
  return usage;
}

void SdkSection(Driver& d, Json& dump) {
  ServiceRun& run = Run();
  Json sdk = Json::Object{};
  Json::Array calls;
  for (auto& c : run.calls) calls.emplace_back(c);
  bool live = d.launched() && run.services && run.installed == &game::services::Ads();
  if (live)
    for (auto& c : run.services->Calls()) calls.emplace_back(c);
  sdk.Add("calls", std::move(calls));
  std::optional<std::string> screen = live ? run.services->Screen() : std::nullopt;
  sdk.Add("screen", screen ? Json(*screen) : Json());
  sdk.Add("banner", live && run.services->BannerShown());
  sdk.Add("signedIn", live && run.services->SignedIn());
  dump.Add("sdk", std::move(sdk));
}

}  // namespace

void AddServiceCommands(DriverFamilies& f) {
  f.Add("ads", Ads);
  f.Add("video", Video);
  f.Add("games", Games);
  f.AddSection(SdkSection);
  f.AddLaunchHook([](Driver& d) {
    if (!InstallHouseServices(d.options().ads)) FreshServices();
  });
  f.AddResetHook([] {
    ServiceRun& run = Run();
    run.calls.clear();
    if (run.services) run.services->TakeCalls();
  });
}

}  // namespace platform
