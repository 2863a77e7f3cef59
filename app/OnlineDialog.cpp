#include "app/OnlineDialog.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "settings/Prefs.h"
#include "app/StartupDialog.h"
#include "engine/KSystem.h"
#include "engine/QuitSignals.h"
#include "match/MatchValues.h"

namespace {

constexpr guint kServiceMs = 14;

struct Dialog {
  GtkWidget* window = nullptr;
  GtkWidget* hostChoice = nullptr;
  GtkWidget* port = nullptr;
  GtkWidget* address = nullptr;
  GtkWidget* delay = nullptr;
  GtkWidget* status = nullptr;
  GtkWidget* connect = nullptr;
  GMainLoop* loop = nullptr;
  guint timer = 0;
  bool accepted = false;
  OnlineConnector connector;
};

void setStatus(Dialog& d, const std::string& text) { gtk_label_set_text(GTK_LABEL(d.status), text.c_str()); }

void stopTimer(Dialog& d) {
  if (d.timer) g_source_remove(d.timer);
  d.timer = 0;
}

void finish(Dialog& d, bool accepted) {
  stopTimer(d);
  d.accepted = accepted;
  g_main_loop_quit(d.loop);
}

// The title names the step too, for a dialog behind other windows.
const char* titleOf(OnlineConnector& c) {
  switch (c.state()) {
    case OnlineConnector::State::idle: return "Vessa online";
    case OnlineConnector::State::waiting:
      return c.session()->side() == 0 ? "Vessa online: waiting for a player" : "Vessa online: connecting";
    case OnlineConnector::State::setUpArrived: return "Vessa online: the host's match";
    case OnlineConnector::State::connected: return "Vessa online: starting";
  }
  return "Vessa online";
}

// Connect (or Start) is offered whenever the player has something to press.
void showState(Dialog& d) {
  const OnlineConnector::State state = d.connector.state();
  setStatus(d, d.connector.message());
  gtk_window_set_title(GTK_WINDOW(d.window), titleOf(d.connector));
  gtk_button_set_label(GTK_BUTTON(d.connect), state == OnlineConnector::State::setUpArrived ? "Start" : "Connect");
  gtk_widget_set_sensitive(d.connect, state == OnlineConnector::State::idle ||
                                          state == OnlineConnector::State::setUpArrived);
}

gboolean onService(gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  const OnlineConnector::State before = d.connector.state();
  const std::string said = d.connector.message();
  const OnlineConnector::State state = d.connector.step(KClock::GetMilliseconds());
  if (state == OnlineConnector::State::connected) {
    finish(d, true);
    return G_SOURCE_REMOVE;
  }
  if (state != before || d.connector.message() != said) {
    showState(d);
    if (state == OnlineConnector::State::setUpArrived) gtk_widget_grab_focus(d.connect);
  }
  if (state != OnlineConnector::State::idle) return G_SOURCE_CONTINUE;
  d.timer = 0;
  return G_SOURCE_REMOVE;
}

void startConnecting(Dialog& d) {
  const bool host = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.hostChoice));
  const int delay = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(d.delay));
  const int64_t now = KClock::GetMilliseconds();
  bool started;
  if (host) {
    const long port = std::strtol(gtk_entry_get_text(GTK_ENTRY(d.port)), nullptr, 10);
    if (port < 1 || port > 65535) {
      setStatus(d, "The port is a number from 1 to 65535.");
      return;
    }
    started = d.connector.host(static_cast<uint16_t>(port), delay, hostSetUp(static_cast<uint32_t>(now)), now);
  } else {
    started = d.connector.join(gtk_entry_get_text(GTK_ENTRY(d.address)), delay, now);
  }
  showState(d);
  if (started) d.timer = g_timeout_add(kServiceMs, onService, &d);
}

void onConnect(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  if (d.connector.state() == OnlineConnector::State::setUpArrived) {
    d.connector.accept();
    gtk_widget_set_sensitive(d.connect, FALSE);
    return;
  }
  startConnecting(d);
}

void onCancel(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  d.connector.cancel();
  finish(d, false);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  onCancel(nullptr, data);
  return TRUE;
}

// Ctrl-C, `kill` or a hang-up, also one that came before the dialog opened.
gboolean onQuitSignal(gint, GIOCondition, gpointer data) {
  onCancel(nullptr, data);
  return G_SOURCE_CONTINUE;  // removed with the dialog
}

}  // namespace

MatchSetUp hostSetUp(uint32_t seed) {
  MatchSetUp s;
  s.gameType = static_cast<uint8_t>(menuGameType >= 0 && menuGameType <= 2 ? menuGameType : 1);
  const uint8_t ruleSet = ruleSetForGameType(s.gameType);
  s.groupSize = static_cast<uint8_t>(ruleSet == 1 ? prefs.minGroupRuleSet1 : prefs.minGroupRuleSet2);
  s.difficulty = static_cast<uint8_t>(prefs.difficulty);
  s.scenery = static_cast<uint8_t>(prefs.scenery);
  s.seed = seed;
  return s;
}

bool runOnlineDialog(const OnlineRequest& request, OnlineConnection& out) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  Dialog d;
  d.window = newGameDialog("Vessa online");
  GtkWindow* window = GTK_WINDOW(d.window);
  g_signal_connect(d.window, "delete-event", G_CALLBACK(onDelete), &d);

  GtkWidget* grid = gtk_grid_new();
  gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gtk_container_add(GTK_CONTAINER(d.window), grid);
  d.hostChoice = gtk_radio_button_new_with_label(nullptr, "Host a match on UDP port");
  GtkWidget* joinChoice = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(d.hostChoice), "Join the host");
  d.port = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(d.port), std::to_string(request.port).c_str());
  d.address = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(d.address), "name or address[:port]");
  gtk_entry_set_text(GTK_ENTRY(d.address), request.address.c_str());
  d.delay = gtk_spin_button_new_with_range(0, kMaxInputDelay, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(d.delay), request.inputDelay);
  GtkWidget* delayLabel = gtk_label_new("Input delay (frames; more is smoother on a slow link)");
  gtk_label_set_xalign(GTK_LABEL(delayLabel), 0.0f);
  d.status = gtk_label_new("The host's game type, difficulty and scenery are played.\n"
                           "Each player uses the arrow keys, Space and the first gamepad.");
  gtk_label_set_xalign(GTK_LABEL(d.status), 0.0f);
  d.connect = gtk_button_new_with_label("Connect");
  GtkWidget* cancel = gtk_button_new_with_label("Cancel");
  gtk_grid_attach(GTK_GRID(grid), d.hostChoice, 0, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.port, 1, 0, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), joinChoice, 0, 1, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.address, 1, 1, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), delayLabel, 0, 2, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), d.delay, 2, 2, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.status, 0, 3, 3, 1);
  gtk_grid_attach(GTK_GRID(grid), cancel, 1, 4, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.connect, 2, 4, 1, 1);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(request.host ? d.hostChoice : joinChoice), TRUE);
  gtk_entry_set_activates_default(GTK_ENTRY(d.port), TRUE);
  gtk_entry_set_activates_default(GTK_ENTRY(d.address), TRUE);
  gtk_widget_set_can_default(d.connect, TRUE);
  gtk_window_set_default(window, d.connect);
  g_signal_connect(d.connect, "clicked", G_CALLBACK(onConnect), &d);
  g_signal_connect(cancel, "clicked", G_CALLBACK(onCancel), &d);

  d.loop = g_main_loop_new(nullptr, FALSE);
  const int signalled = QuitSignalDescriptor();
  const guint watch = signalled >= 0 ? g_unix_fd_add(signalled, G_IO_IN, onQuitSignal, &d) : 0;
  gtk_widget_show_all(d.window);
  gtk_window_present(window);
  if (request.connectNow) startConnecting(d);
  g_main_loop_run(d.loop);
  if (watch) g_source_remove(watch);
  g_main_loop_unref(d.loop);
  gtk_widget_destroy(d.window);
  while (gtk_events_pending()) gtk_main_iteration();
  if (d.accepted) out = d.connector.take();
  return d.accepted;
}
