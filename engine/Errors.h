#pragma once
#include <cerrno>
#include <stdexcept>
#include <string>

namespace engine {

// A read or write of the data directory that the system could not carry out.
class StorageError : public std::runtime_error {
 public:
  explicit StorageError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
  // The system's error number, 0 when the failure is not the system's.
  int code() const { return code_; }
  // Why, in words short enough for a line on screen.
  std::string Reason() const {
    switch (code_) {
      case ENOSPC:
      case EDQUOT: return "the disk is full";
      case EACCES:
      case EPERM:
      case EROFS: return "the file may not be written";
      default: return "the file cannot be written";
    }
  }

 private:
  int code_;
};

}  // namespace engine
