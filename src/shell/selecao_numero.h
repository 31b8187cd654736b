#pragma once
// A number box of a window's own typing rule (the money and quantity edits
// of the conventions do this already): entering it from the keyboard — Tab,
// ENTER, a key or the program moving the focus, the window coming back —
// selects its text, so what the person types replaces the number instead of
// joining it ("9" over "8,000" is 9, not 98,000). A click places the cursor.
class QLineEdit;
void seleciona_ao_entrar(QLineEdit* edit);
