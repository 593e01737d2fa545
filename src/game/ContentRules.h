#pragma once

namespace game {

/// Adds the game's own content rules to the content check (`engine::ContentCheck::AddSceneRule`):
/// what a designer can get wrong that loads but plays wrong (enemies without their checkers, saws
/// with crossed borders, a world map whose flags do not match the world table, ...). One line per subsystem
/// folder that has rules. Safe to call again.
void AddContentRules();

}  // namespace game
