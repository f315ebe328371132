// Message store stub.
#include "kit/vexlo.h"
#include "kit/vexlo_state.h"

int vexlo_message(const char*, ...) { return 0; }
