/*
 * Joins the section tables into one list and looks recipes up in it by exact name.
 */
#include "soundpack/recipes.h"

#include <vector>

namespace tinbrawl::soundpack {

std::span<const Recipe> all_recipes() {
  // Built on the first call and never changed after, so pointers from find_recipe stay valid.
  static const std::vector<Recipe> recipes = [] {
    std::vector<Recipe> all;
    for (auto table :
         {player_recipes(), locator_recipes(), smash_recipes(), enemy_recipes(), boss_recipes(),
          weapon_recipes(), pickup_recipes(), room_recipes(), menu_recipes()}) {
      all.insert(all.end(), table.begin(), table.end());
    }
    return all;
  }();
  return recipes;
}

const Recipe* find_recipe(std::string_view name) {
  for (const Recipe& r : all_recipes()) {
    // If two recipes share a name, the one from the earlier table wins.
    if (r.name == name)
      return &r;
  }
  return nullptr;
}

}  // namespace tinbrawl::soundpack
