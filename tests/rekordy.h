// The test instrument's console: its input records, and text it shows.
#pragma once

#include <string>

#include <windows.h>

// Text in one write: the console shows it whole, as the test looks for it.
void pokaz(const std::string &tekst);

// The console's input, however stdin is redirected.
HANDLE wejscie_konsoli();

// Shows the records the console gives until the file GOTOWE exists (the
// plan played to its end) and a moment more, then "przeczytano.".
int czytaj(const char *gotowe);
