#pragma once
// The UI canvas: everything a screen is built from. Include this one header.
//
//   RectTransform.h    rectangles: anchors, pivot, anchored position, size delta; screen-point tests
//   Canvas.h           Canvas (screen-space overlay, scaled from a 1080 x 1920 reference), CanvasGroup
//   Graphic.h          the base of what is drawn; TextAnchor
//   UIImage.h          sprites and colours: simple, nine-sliced, radial fill
//   UIText.h           text labels with rich text (RichText.h: <size=N>, <sprite name=...>)
//   Button.h           click, down and up listeners, interactable, state tints
//   HorizontalLayoutGroup.h   rows of children
//   UIEvents.h         pointer events, handler interfaces, listener lists
//   CanvasSystem.h     layout, the draw list for the renderer, hit testing and the pointer flow
//   UIAtlas.h          the one texture of sprites (baked from assets/sprites/) and glyphs
//   UITweens.h         tween shortcuts for rectangles, graphics and canvas groups
//
// Building a screen in code:
//
//     GameObject& canvasObject = scene.CreateGameObjectWith<RectTransform>("Canvas");
//     canvasObject.AddComponent<Canvas>();
//     GameObject& play = scene.CreateGameObjectWith<RectTransform>("Play", &canvasObject.GetTransform());
//     auto& rect = static_cast<RectTransform&>(play.GetTransform());
//     rect.SetAnchors({0.5f, 0}, {0.5f, 0});   // bottom centre of the screen
//     rect.SetAnchoredPosition({0, 300});
//     rect.SetSizeDelta({600, 180});
//     play.AddComponent<UIImage>().SpriteName = "panel";
//     play.GetComponent<UIImage>()->Type = ImageType::Sliced;
//     play.AddComponent<Button>().OnClick().AddListener([] { /* start */ });
//
//     CanvasSystem ui(scene);
//     ui.SetScreenSize({1080, 2340});
//     renderSystem.SetUIProvider([&] { return &ui.BuildDrawList(); });
//     if (!ui.PointerDown(0, touch)) /* not on the UI: try the colliders */;
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
