#include "OAHashTableMain.h"
