#pragma once
// The list tools: the period dialog timeDefineFm2, the search dialog
// searchFm1 and the sort dialog orderFm1, registered by form name so that
// the list windows show them with forms::show("timeDefineFm2") and so on,
// without including them. Each dialog reads the globals the window set
// (scopeCode, searchScope, sortScope, sortDirection) when the user confirms.

// Registers the three dialogs (forms::registerForm). The program calls it
// once at start-up.
void registerToolsForms();
