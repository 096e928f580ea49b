// The pause: its prompt, and one key when someone is at a keyboard.
#pragma once

// Shows the pause prompt and, when stdin is a keyboard, waits for one key.
void pauza();
