#include "platform/gtk/gtk_program_identity.h"

#include <gtk/gtk.h>

#include "platform/program_identity.h"

void gtk_program_identity_before_init() {
  const ProgramIdentity* identity = platform_program_identity();
  if (identity == nullptr) return;
  // GTK would take the name from argv[0]; the desktop entry names the program as installed.
  g_set_prgname(identity->name);
}

void gtk_program_identity_after_init() {
  const ProgramIdentity* identity = platform_program_identity();
  if (identity == nullptr) return;
  // gtk_init sets the class to the capitalised name ("Zanto-korvelim"); windows take the class
  // when they are made, so this is in time.
  gdk_set_program_class(identity->name);
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), identity->name)) {
    gtk_window_set_default_icon_name(identity->name);
    return;
  }
  GList* pictures = nullptr;
  for (int i = 0; i < identity->icon_count; ++i) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader == nullptr) break;
    const bool loaded = gdk_pixbuf_loader_write(loader, identity->icon_pngs[i],
                                                identity->icon_png_sizes[i], nullptr) &&
                        gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* picture = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (picture != nullptr) pictures = g_list_append(pictures, g_object_ref(picture));
    if (!loaded) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
  }
  if (pictures != nullptr) gtk_window_set_default_icon_list(pictures);
  g_list_free_full(pictures, g_object_unref);
}
