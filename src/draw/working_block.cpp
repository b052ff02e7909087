// The working block's single record.
#include "draw/working_block.h"

WorkingBlock workingBlock;
