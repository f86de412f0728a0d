#pragma once
// The engine's fixed scene: the default background size, the capture area and the largest fitted
// text picture.

constexpr int SceneWidth = 632;
constexpr int SceneHeight = 420;
