#pragma once
// The files of the game client's top folder that the resource update knows by
// name (their checksum-list keys are the MD5 of these names).
#include <array>

inline constexpr std::array<const char*, 22> kGameTopFolderFiles = {
    // the client, its configuration files and its icon
    "voxapc.exe", "voxa.cfg", "voxa_graphics.cfg", "voxa_input.cfg", "voxapc.ico",
    // the libraries it loads from its own folder
    "voxacore.dll", "voxarender.dll", "voxaphysics.dll", "voxaaudio.dll", "voxanet.dll", "voxaui.dll", "voxascript.dll",
    "voxaanim.dll", "voxaterrain.dll", "voxaparticle.dll", "voxaresource.dll", "voxainput.dll", "voxavideo.dll",
    "voxafont.dll", "voxalocale.dll", "d3dx9_43.dll", "zlib1.dll"};
