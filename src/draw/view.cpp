// The view's single record.
#include "draw/view.h"

ViewState view;
