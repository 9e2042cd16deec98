#pragma once
// The four scenes by build index and name, as the scene table registers
// them and the controllers load and test them.

#include <string_view>

namespace game {

inline constexpr int kMenuScene = 0;
inline constexpr int kGameScene = 1;
inline constexpr int kCreateScene = 2;
inline constexpr int kTestScene = 3;

inline constexpr std::string_view kMenuSceneName = "01Menu";
inline constexpr std::string_view kGameSceneName = "02Game";
inline constexpr std::string_view kCreateSceneName = "03Create";
inline constexpr std::string_view kTestSceneName = "04Test";

}  // namespace game
