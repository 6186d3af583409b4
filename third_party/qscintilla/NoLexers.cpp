// The widget asks for Scintilla's lexers to be linked in; this copy is built without them (the
// boxes style their text themselves), so there is nothing to link.
#include "Scintilla.h"

int Scintilla_LinkLexers(void) {
    return 0;
}
