// The launcher's scale factor for very large screens.
#pragma once

// Above 1920 pixels wide on a landscape screen: height * 1.5 / 1920; above
// 1680 pixels high on a portrait screen: width * 1.5 / 1680; else 1.
float ComputeUiScaleFor(int screenWidth, int screenHeight);
