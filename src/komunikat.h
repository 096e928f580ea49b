// The program's own lines on stderr, all in one form.
#pragma once

#include <string>

// "rekurencja: ", the text and, where blad (an errno value) is not 0, the
// system's reason for it; one line.
void zglos(const std::string &tekst, int blad = 0);

// The reply or the pause's key could not be read.
inline constexpr const char *blad_odczytu = "blad odczytu ze standardowego wejscia";
