/*
 * Holds the numeric resource id that the gallery uses for its dialog.
 */
#pragma once
#define IDD_SKIN_GALLERY 100
