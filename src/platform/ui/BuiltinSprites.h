#pragma once
// The sprites the game's screens use, drawn in code at start-up:
//   shapes (white, tinted by the image colour): "white" (alias "square"), "circle", "ring", "star",
//     "check", "disc_check" (a disc with the check cut out), "panel" (rounded, nine-sliced),
//     "rays" (sunburst fading outwards);
//   icons (white): "settings", "vibration", "sound", "sound_off", "restart", "close", "play";
//   coloured art: "coin" (alias "coin_icon"), "gift", "boss" (a skull, alias "skull"), "crown",
//     "hand" (pointer hand for gesture hints).
namespace engine {

class UIAtlas;

void AddBuiltinSprites(UIAtlas& atlas);

}  // namespace engine
