// PAK archives: the table of open archives (members and reading arrive with the archive layer).
#pragma once

void CloseAllPaks();
