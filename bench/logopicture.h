// The full-page logo of the benchmarks: 1728 x 2354 pixels (a fax page's
// width) with text-like strokes and white space, made once per program run.
#pragma once
#include <string>

constexpr int kLogoWidth = 1728, kLogoHeight = 2354;

// The path of the picture as PBM ("pbm") or as PCX made from it by netpbm's
// ppmtopcx ("pcx").
std::string LogoPicture(const char* extension);
