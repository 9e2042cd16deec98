#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A read or write of the data directory that the system could not carry out.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
