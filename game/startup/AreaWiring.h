#pragma once
// Connects the hooks of the lower game areas (AreaHooks, IntegrationHooks, CatalogueHooks,
// ProgressionHooks and the hooks between two areas) to the areas that answer them, and has each
// area register its play modes. The game's scene registration calls it, so every road into the
// game has them installed; again replaces.
namespace game {

struct AreaWiring {
  static void Install();
};

}  // namespace game
