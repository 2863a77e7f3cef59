/*
 * Shows the GTK start-up window where the player sets full screen, gamepad and skipping the
 * window, then picks Play, Online, Quit or Help. runStartupDialog loads the saved one-byte
 * settings, then either returns play at once when the skip choice is saved, or waits for a display
 * and runs showDialog, and afterwards saves the settings and copies useGamepad into
 * gamepadEnabled. showDialog lays out widgets in dialog units measured from the font and runs its
 * own main loop until a button or a quit signal sets Dialog.result to 0, 1 or 2 and quits it.
 */
#include "app/StartupDialog.h"

#include <cstdlib>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <string>

#include "app/Config.h"
#include "app/SettingsFiles.h"
#include "engine/KSystem.h"
#include "engine/QuitSignals.h"

namespace {

// The dialog is laid out in dialog units: a quarter of the dialog font's
// average character width across, an eighth of its height down.
struct DialogUnits {
  // Used when the font metrics cannot be read: 1.5 pixels per unit across, 1.625 down.
  double x = 1.5;
  double y = 1.625;
  // Rounds to the nearest pixel: 5 units at 1.5 give 7.5 + 0.5, so 8.
  int px(int du) const { return static_cast<int>(du * x + 0.5); }
  int py(int du) const { return static_cast<int>(du * y + 0.5); }
};

DialogUnits measureDialogUnits(GtkWidget* widget) {
  DialogUnits units;
  PangoContext* context = gtk_widget_get_pango_context(widget);
  PangoFontMetrics* metrics =
      pango_context_get_metrics(context, pango_context_get_font_description(context), nullptr);
  if (!metrics) return units;
  // Pango reports metrics in Pango units; dividing by PANGO_SCALE gives pixels.
  double charWidth = pango_font_metrics_get_approximate_char_width(metrics) / double(PANGO_SCALE);
  double height = (pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
                  double(PANGO_SCALE);
  pango_font_metrics_unref(metrics);
  // A zero metric keeps the defaults, so no control shrinks to nothing; an 8-pixel character and a
  // 24-pixel line give 2 and 3 pixels per unit.
  if (charWidth > 0 && height > 0) {
    units.x = charWidth / 4.0;
    units.y = height / 8.0;
  }
  return units;
}

struct Dialog {
  GtkWidget* window = nullptr;
  GtkWidget* fullScreen = nullptr;
  GtkWidget* gamepad = nullptr;
  GtkWidget* skip = nullptr;
  GMainLoop* loop = nullptr;
  // 0 quit, 1 play, 2 online; runStartupDialog maps it to a StartupChoice.
  int result = 0;
};

void endDialog(Dialog& d, int result) {
  d.result = result;
  // Makes g_main_loop_run in showDialog return, which then tears the window down.
  g_main_loop_quit(d.loop);
}

void onPlay(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  // Checked full screen stores windowed 0; these two are written to disk later by
  // runStartupDialog, while the skip choice is saved here at once.
  windowed = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.fullScreen)) ? 0 : 1;
  useGamepad = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.gamepad)) ? 1 : 0;
  setStartupDialogSkipped(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.skip)));
  endDialog(d, 1);
}

void onOnline(GtkButton* button, gpointer data) {
  onPlay(button, data);
  // Runs Play's steps first, then turns result 1 into 2; g_main_loop_quit only returns once this
  // handler is done, so showDialog reads 2.
  static_cast<Dialog*>(data)->result = 2;
}

void onQuit(GtkButton*, gpointer data) { endDialog(*static_cast<Dialog*>(data), 0); }

// Ctrl-C or `kill` (also one that came before the dialog opened) ends the
// dialog as "Quit" does, so no game starts after it.
gboolean onQuitSignal(gint, GIOCondition, gpointer data) {
  endDialog(*static_cast<Dialog*>(data), 0);
  return G_SOURCE_CONTINUE;  // removed with the dialog
}

void onHelp(GtkButton*, gpointer) { openHelpPage(); }

// There is no close box; a close asked through the window manager does nothing.
gboolean onDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

GtkWidget* dialogPicture() {
  // A missing or unreadable picture falls through to the plain panel.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(MakeFullPath("data\\gfx\\dialog.png"), nullptr);
  if (!pixbuf) {
    // Until the picture exists, a plain framed panel keeps the layout.
    pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 160, 120);
    gdk_pixbuf_fill(pixbuf, 0x28406cff);
  }
  GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
  // The image keeps its own reference, so this drops only the local one.
  g_object_unref(pixbuf);
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(frame), image);
  return frame;
}

void place(GtkFixed* fixed, const DialogUnits& u, GtkWidget* w, int x, int y, int width, int height) {
  // Size and place both go through the units, so the layout grows with the font.
  gtk_widget_set_size_request(w, u.px(width), u.py(height));
  gtk_fixed_put(fixed, w, u.px(x), u.py(y));
}

int showDialog() {
  Dialog d;
  d.window = newGameDialog("Welcome to Vessa !");
  GtkWindow* window = GTK_WINDOW(d.window);
  // Hides the close button; onDelete also refuses a close from the window manager.
  gtk_window_set_deletable(window, FALSE);
  g_signal_connect(d.window, "delete-event", G_CALLBACK(onDelete), nullptr);

  DialogUnits u = measureDialogUnits(d.window);
  GtkWidget* fixedWidget = gtk_fixed_new();
  GtkFixed* fixed = GTK_FIXED(fixedWidget);
  // 240 by 134 units plus 20 pixels down: with the default units 360 by 238 pixels.
  gtk_widget_set_size_request(fixedWidget, u.px(240), u.py(134) + 20);
  gtk_container_add(GTK_CONTAINER(d.window), fixedWidget);

  gtk_fixed_put(fixed, dialogPicture(), u.px(5), u.py(10));
  d.fullScreen = gtk_check_button_new_with_label("Play Full Screen");
  d.gamepad = gtk_check_button_new_with_label("Use gamepad");
  d.skip = gtk_check_button_new_with_label("Next time, start without this window");
  GtkWidget* address = gtk_label_new(kMakerWebAddress);
  GtkWidget* play = gtk_button_new_with_label("Play");
  GtkWidget* quit = gtk_button_new_with_label("Quit");
  GtkWidget* help = gtk_button_new_with_label("Help");
  GtkWidget* online = gtk_button_new_with_label("Online");
  place(fixed, u, d.fullScreen, 120, 84, 100, 15);
  place(fixed, u, d.gamepad, 120, 97, 100, 15);
  place(fixed, u, address, 15, 90, 80, 15);
  // Beside the picture, what the game is, for a player who has just found it.
  GtkWidget* about = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(about),
                       "<b>A duel of falling drops</b>\n\nBurst groups of one colour, chain the bursts, "
                       "and bury your rival before the well fills up.");
  gtk_label_set_line_wrap(GTK_LABEL(about), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(about), 26);  // wraps within its place
  gtk_label_set_xalign(GTK_LABEL(about), 0.0f);
  gtk_label_set_yalign(GTK_LABEL(about), 0.0f);
  place(fixed, u, about, 122, 14, 110, 60);
  place(fixed, u, d.skip, 120, 110, 118, 15);
  place(fixed, u, play, 180, 129, 50, 16);
  place(fixed, u, quit, 120, 129, 50, 16);
  place(fixed, u, help, 5, 129, 50, 16);
  place(fixed, u, online, 60, 129, 50, 16);

  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.fullScreen), windowed == 0);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.gamepad), useGamepad == 1);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.skip), startupDialogSkipped());

  // Tab goes through the controls in the order the dialog lists them; Return
  // presses "Play"; Escape does nothing.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GList* chain = nullptr;
  // The skip box comes last in Tab order although it sits above the buttons.
  for (GtkWidget* w : {d.fullScreen, d.gamepad, play, quit, online, help, d.skip}) chain = g_list_append(chain, w);
  gtk_container_set_focus_chain(GTK_CONTAINER(fixedWidget), chain);
  // The container keeps its own copy of the chain, so the list is freed here.
  g_list_free(chain);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_set_can_default(play, TRUE);
  // A widget must be allowed to be the default before the window can take it.
  gtk_window_set_default(window, play);

  g_signal_connect(play, "clicked", G_CALLBACK(onPlay), &d);
  g_signal_connect(quit, "clicked", G_CALLBACK(onQuit), &d);
  g_signal_connect(help, "clicked", G_CALLBACK(onHelp), &d);
  g_signal_connect(online, "clicked", G_CALLBACK(onOnline), &d);

  d.loop = g_main_loop_new(nullptr, FALSE);
  const int signalled = QuitSignalDescriptor();
  // With no quit descriptor, watch stays 0 and only the buttons can end the loop.
  const guint watch = signalled >= 0 ? g_unix_fd_add(signalled, G_IO_IN, onQuitSignal, &d) : 0;
  gtk_widget_show_all(d.window);
  gtk_window_present(window);
  gtk_widget_grab_focus(d.fullScreen);
  g_main_loop_run(d.loop);
  // The source holds a pointer to the local Dialog, so it must go before showDialog returns.
  if (watch) g_source_remove(watch);
  g_main_loop_unref(d.loop);
  gtk_widget_destroy(d.window);
  while (gtk_events_pending()) gtk_main_iteration();
  return d.result;
}

}  // namespace

GtkWidget* newGameDialog(const char* title) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, title);
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  // Without the icon file the window keeps the desktop's default icon.
  if (GdkPixbuf* icon = gdk_pixbuf_new_from_file(MakeFullPath("data\\gfx\\icon.png"), nullptr)) {
    gtk_window_set_icon(window, icon);
    g_object_unref(icon);
  }
  return widget;
}

void openHelpPage() {
  const std::string page = MakeFullPath("data\\help\\index.html");
  // When no browser opens it, the player is told the file's path to open by hand.
  if (ShellOpen(page.c_str(), true)) return;
  const std::string text = "No web browser could open the help page. It is the file\n" + page;
  ReportNotice("Help", text.c_str());
}

bool desktopFound() {
  // A display that is named but busy (a loaded machine, a session still
  // starting) can refuse a connection now and take one a moment later.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool named = (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
  constexpr int kTries = 15;
  // Tries up to 15 times, 200 ms apart (about 2.8 s of waiting), but only when DISPLAY or
  // WAYLAND_DISPLAY names a display; without one a single failed try ends it.
  for (int attempt = 1;; ++attempt) {
    if (gtk_init_check(nullptr, nullptr)) return true;
    if (!named || attempt == kTries) return false;
    g_usleep(200 * 1000);
  }
}

void reportNoDisplay() { ReportError("Vessa", "No display was found: Vessa needs a graphical desktop."); }

StartupChoice runStartupDialog(bool askAnyway) {
  // Signals are caught before anything else, so one that comes while settings load or a display is
  // awaited still ends the dialog.
  CatchQuitSignals();
  InitBaseFolder();
  loadWindowedSetting();
  loadGamepadSetting();
  // Skipping opens no window and saves nothing; only gamepadEnabled is set from the loaded value.
  if (!askAnyway && startupDialogSkipped()) {
    gamepadEnabled = useGamepad;
    return StartupChoice::play;
  }
  int result = 0;
  if (desktopFound())
    result = showDialog();
  else
    reportNoDisplay();
  // Saved after every shown dialog, also on Quit or without a display, so the files always hold
  // the last choice.
  saveWindowedSetting();
  saveGamepadSetting();
  gamepadEnabled = useGamepad;
  return result == 2 ? StartupChoice::playOnline : result == 1 ? StartupChoice::play : StartupChoice::quit;
}
