// PAK archives.
#include "resources/pak_archive.h"

void CloseAllPaks() {}
