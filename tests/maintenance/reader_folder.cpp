// The tests run from their own folder, not the program's: the reader
// programs are found in the build's, for every test of this executable.
#include "maintenance/reader_program.h"

namespace {
const bool readersFound = (importing::setReaderFolder(TOLVIX_READER_FOLDER), true);
}
