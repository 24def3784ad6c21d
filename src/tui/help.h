// The help viewer (F1 wherever a key is read) and the about box.
#pragma once
#include <cstdint>

// Shows help topic n of ZETT.HIN / ZETT.HLP until the user leaves it.
void ShowHelp(int32_t topic);
