#pragma once
// A header of the states.
struct Beside {};
