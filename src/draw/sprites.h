// The depth-sorted sprite list and its compositor (sprites arrive with the picture layer).
#pragma once

void RedrawAll(int depthBase);
