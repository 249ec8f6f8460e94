#pragma once
// ado::Command, the prepared action statement, is declared with the rest of
// the data layer in platform/ado/ado.h.
#include "platform/ado/ado.h"
