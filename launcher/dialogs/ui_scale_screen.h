// The launcher's scale factor for the screen it runs on.
#pragma once

// ComputeUiScaleFor with the primary screen's size.
float ComputeUiScale();
