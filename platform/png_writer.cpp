// PNG writer stub.
#include "platform/png_writer.h"

bool png_write(const std::string&, const Surface&, int, int, std::string*) { return false; }
