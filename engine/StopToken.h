#pragma once
// A request to stop, asked for by one side and looked at by the other:
// std::stop_source and std::stop_token where the C++ library has them,
// else (the browser build's libc++ 13) a small pair of our own with the
// same calls. Only request_stop, stop_requested and get_token are used.

#if __has_include(<stop_token>)
#include <stop_token>
namespace engine {
using StopSource = std::stop_source;
using StopToken = std::stop_token;
}  // namespace engine
#else
#include <atomic>
#include <memory>
namespace engine {

class StopToken {
 public:
  StopToken() = default;
  bool stop_requested() const noexcept { return flag_ && flag_->load(std::memory_order_relaxed); }

 private:
  friend class StopSource;
  explicit StopToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

class StopSource {
 public:
  StopSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  bool request_stop() noexcept { return !flag_->exchange(true); }
  bool stop_requested() const noexcept { return flag_->load(std::memory_order_relaxed); }
  StopToken get_token() const noexcept { return StopToken(flag_); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace engine
#endif
