// GTK backend stub.
#include "platform/gtk/gtk_window_system.h"

std::unique_ptr<WindowSystem> gtk_window_system_open(int*, char***, std::string* error) {
  if (error) *error = "the GTK backend is not built yet";
  return nullptr;
}
