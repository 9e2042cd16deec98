#pragma once
// The game's log: kept for the driver's dump and echoed on stderr when asked.

#include <string>
#include <vector>

namespace engine {

void Log(std::string line);
std::vector<std::string> TakeLog();
void SetLogEcho(bool toStderr);

}  // namespace engine
