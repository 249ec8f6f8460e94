#pragma once
// The table maintenance windows and the import wizard, registered by form name.

// Registers every form of this folder. The program calls it once at start-up.
void registerMaintenanceForms();
