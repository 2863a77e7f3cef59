#include "engine/ErrorBox.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "engine/QuitSignals.h"

namespace {

void onResponse(GtkDialog*, gint, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); }

gboolean onQuitSignal(gint, GIOCondition, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;  // removed by the box itself
}

// Makes the box a box of the game window, so the desktop keeps it in front
// of it, also in full screen.
void placeOver(GtkWidget* box, SDL_Window* parent) {
#ifdef GDK_WINDOWING_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!parent || !SDL_GetWindowWMInfo(parent, &info) || info.subsystem != SDL_SYSWM_X11) return;
  GdkDisplay* display = gtk_widget_get_display(box);
  if (!GDK_IS_X11_DISPLAY(display)) return;
  GdkWindow* owner = gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
  if (!owner) return;
  gtk_widget_realize(box);
  gdk_window_set_transient_for(gtk_widget_get_window(box), owner);
  g_object_unref(owner);
#else
  (void)box;
  (void)parent;
#endif
}

}  // namespace

bool ShowErrorBox(const char* caption, const char* text, void* parent) {
  if (QuitSignalArrived() || !gtk_init_check(nullptr, nullptr)) return false;
  // The caption also heads the box: without a desktop's title bar it is
  // the only place it shows.
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", caption);
  if (text[0]) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", text);
  GtkWindow* window = GTK_WINDOW(box);
  gtk_window_set_title(window, caption);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  placeOver(box, static_cast<SDL_Window*>(parent));

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(box, "response", G_CALLBACK(onResponse), loop);
  const int signalled = QuitSignalDescriptor();
  const guint watch = signalled >= 0 ? g_unix_fd_add(signalled, G_IO_IN, onQuitSignal, loop) : 0;
  gtk_widget_show_all(box);
  gtk_window_present(window);
  g_main_loop_run(loop);
  if (watch) g_source_remove(watch);
  g_main_loop_unref(loop);
  gtk_widget_destroy(box);
  // Once a quit signal has come, a watch on it elsewhere (the start-up
  // dialog's) stays ready for ever: leave the rest to the ending program.
  while (!QuitSignalArrived() && gtk_events_pending()) gtk_main_iteration();
  return true;
}
