/*
 * Runs the online dialog in GTK with its own main loop and returns a finished connection. The
 * player picks hosting on a port, hosting a room, joining or watching. startConnecting points
 * connector at the direct or room connector and starts a timer that steps it every kServiceMs,
 * redrawing the labels, title and button only when the state, message or watcher count changed.
 * Connecting, Cancel, closing the window or a quit signal each quit the loop; the window is then
 * destroyed, and an accepted connection is taken out of the connector.
 */
#include "app/OnlineDialog.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "settings/Prefs.h"
#include "app/RoomConnector.h"
#include "app/StartupDialog.h"
#include "engine/KSystem.h"
#include "engine/QuitSignals.h"
#include "match/MatchValues.h"

namespace {

// Period of the timer that steps the connector; 14 ms gives about 70 steps a second.
constexpr guint kServiceMs = 14;

// Everything the callbacks share, handed to each as the gpointer. It lives on runOnlineDialog's
// stack, so the timer, the signal watch and the window are all gone before that function returns.
struct Dialog {
  GtkWidget* window = nullptr;
  GtkWidget* hostChoice = nullptr;
  GtkWidget* roomChoice = nullptr;
  GtkWidget* joinChoice = nullptr;
  GtkWidget* watchChoice = nullptr;
  GtkWidget* port = nullptr;
  GtkWidget* address = nullptr;
  GtkWidget* server = nullptr;
  GtkWidget* delay = nullptr;
  GtkWidget* code = nullptr;
  GtkWidget* status = nullptr;
  GtkWidget* connect = nullptr;
  GMainLoop* loop = nullptr;
  // Id of the stepping timer, or 0 when none runs.
  guint timer = 0;
  // Set by finish and read once the loop has ended.
  bool accepted = false;
  OnlineConnector direct;
  RoomConnector room{RoomConnector::connectMqtt, RoomConnector::homeRouter};
  // The one that connects now.
  MatchConnector* connector = &direct;
};

bool chosen(GtkWidget* choice) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(choice)); }
std::string textOf(GtkWidget* entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

void setStatus(Dialog& d, const std::string& text) { gtk_label_set_text(GTK_LABEL(d.status), text.c_str()); }

void stopTimer(Dialog& d) {
  // Zeroing the id keeps a later call from removing the same source twice.
  if (d.timer) g_source_remove(d.timer);
  d.timer = 0;
}

void finish(Dialog& d, bool accepted) {
  stopTimer(d);
  d.accepted = accepted;
  // Ends g_main_loop_run in runOnlineDialog; the connector itself is not touched here.
  g_main_loop_quit(d.loop);
}

// The title names the step too, for a dialog behind other windows (and
// the room's code, to read out from the task bar).
std::string titleOf(Dialog& d) {
  MatchConnector& c = *d.connector;
  // While waiting, the title tells apart watching a room, hosting a room (before a code, with a
  // code, and once a session exists with a player), direct hosting (where side 0 is the host) and
  // joining.
  switch (c.state()) {
    case MatchConnector::State::idle: return "Vessa online";
    case MatchConnector::State::waiting:
      if (d.connector == &d.room && d.room.watching()) return "Vessa online: connecting to watch";
      if (d.connector == &d.room && d.room.hosting()) {
        if (d.room.shownCode().empty()) return "Vessa online: opening a room";
        if (!c.session()) return "Vessa online: room " + d.room.shownCode();
        return "Vessa online: room " + d.room.shownCode() + ", a player came (" + d.room.pathText() + ")";
      }
      return c.session() && c.session()->side() == 0 ? "Vessa online: waiting for a player"
                                                     : "Vessa online: connecting";
    case MatchConnector::State::setUpArrived: return "Vessa online: the host's match";
    case MatchConnector::State::connected: return "Vessa online: starting";
  }
  return "Vessa online";
}

// The room's code, large enough to read out from across a room.
void showCode(Dialog& d) {
  // Only the room connector has a code; with the direct connector the label is hidden.
  const std::string& code = d.connector == &d.room ? d.room.shownCode() : std::string();
  if (code.empty()) {
    gtk_widget_hide(d.code);
    return;
  }
  // g_markup_printf_escaped escapes the code into the markup, and %% is a literal percent sign, so
  // the size reads 300%.
  gchar* markup = g_markup_printf_escaped(
      "<span size='xx-large'>Room code</span>\n"
      "<span font_family='monospace' size='300%%' weight='bold' letter_spacing='3000'>%s</span>",
      code.c_str());
  gtk_label_set_markup(GTK_LABEL(d.code), markup);
  g_free(markup);
  gtk_widget_show(d.code);
}

// Connect (or Start) is offered whenever the player has something to press;
// the choices wait while a connection is made.
void showState(Dialog& d) {
  const MatchConnector::State state = d.connector->state();
  const bool idle = state == MatchConnector::State::idle;
  std::string status = d.connector->message();
  // The watcher count comes only from the room connector and is added only when at least one
  // player watches.
  const int watching = d.connector == &d.room ? d.room.watchers() : 0;
  if (watching > 0) status += "\nWatching: " + std::to_string(watching) + ".";
  setStatus(d, status);
  showCode(d);
  gtk_window_set_title(GTK_WINDOW(d.window), titleOf(d).c_str());
  gtk_button_set_label(GTK_BUTTON(d.connect), state == MatchConnector::State::setUpArrived ? "_Start" : "_Connect");
  // Connect works when idle, to start an attempt, and when the host's set-up has arrived, to start
  // the match; while waiting it is greyed out.
  gtk_widget_set_sensitive(d.connect, idle || state == MatchConnector::State::setUpArrived);
  // The choices and fields can change only while idle, so the connector in use cannot be swapped
  // during an attempt.
  for (GtkWidget* w : {d.hostChoice, d.roomChoice, d.joinChoice, d.watchChoice, d.port, d.address, d.server, d.delay})
    gtk_widget_set_sensitive(w, idle);
}

gboolean onService(gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  MatchConnector& c = *d.connector;
  // The state, message and watcher count from before the step let the dialog redraw only when one
  // of them changed.
  const MatchConnector::State before = c.state();
  const std::string said = c.message();
  const int watching = d.room.watchers();
  const MatchConnector::State state = c.step(KClock::GetMilliseconds());
  if (state == MatchConnector::State::connected) {
    // A connection ends the dialog as accepted.
    finish(d, true);
    return G_SOURCE_REMOVE;
  }
  if (state != before || c.message() != said || d.room.watchers() != watching) {
    showState(d);
    // Putting the focus on Start lets Enter accept the host's match.
    if (state == MatchConnector::State::setUpArrived) gtk_widget_grab_focus(d.connect);
  }
  // While the attempt lives the timer keeps running; once it goes idle after a failure, the timer
  // stops and its id is cleared so stopTimer will not remove it again.
  if (state != MatchConnector::State::idle) return G_SOURCE_CONTINUE;
  d.timer = 0;
  return G_SOURCE_REMOVE;
}

// The server the dialog shows, with the certificate authority the settings
// keep for it (another server is trusted as the system trusts it); kept as
// the setting once used.
RoomServer typedServer(Dialog& d) {
  RoomServer server = loadRoomServer();
  std::string typed = textOf(d.server);
  // Trims spaces and tabs at both ends; a field of blanks ends up empty, since erase(0, npos)
  // clears it.
  typed.erase(0, typed.find_first_not_of(" \t"));
  typed.erase(typed.find_last_not_of(" \t") + 1);
  // A typed address other than the saved one is kept with no authority of its own.
  if (typed != server.address) server = RoomServer{typed, ""};
  // An empty field is never saved, so the stored server stays as it was.
  if (!typed.empty()) saveRoomServer(server);
  return server;
}

bool startJoining(Dialog& d, int delay, int64_t now) {
  const std::string typed = textOf(d.address);
  // joinsRoom decides from the typed text whether it is a room code or a direct address, and
  // connector follows that choice.
  if (joinsRoom(typed)) {
    d.connector = &d.room;
    return d.room.join(typedServer(d), typed, delay, now);
  }
  d.connector = &d.direct;
  return d.direct.join(typed, delay, now);
}

void startConnecting(Dialog& d) {
  const int delay = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(d.delay));
  const int64_t now = KClock::GetMilliseconds();
  bool started;
  if (chosen(d.hostChoice)) {
    // strtol gives 0 for text with no leading number, which the range check rejects; text after
    // the digits is ignored, so "7345x" gives 7345.
    const long port = std::strtol(textOf(d.port).c_str(), nullptr, 10);
    if (port < 1 || port > 65535) {
      setStatus(d, "The port is a number from 1 to 65535.");
      return;
    }
    d.connector = &d.direct;
    // The current milliseconds, cut to 32 bits, seed the match set-up.
    started = d.direct.host(static_cast<uint16_t>(port), delay, hostSetUp(static_cast<uint32_t>(now)), now);
  } else if (chosen(d.roomChoice)) {
    d.connector = &d.room;
    started = d.room.host(typedServer(d), delay, hostSetUp(static_cast<uint32_t>(now)), now);
  } else if (chosen(d.watchChoice)) {
    d.connector = &d.room;
    started = d.room.watch(typedServer(d), textOf(d.address), now);
  } else {
    started = startJoining(d, delay, now);
  }
  // Runs whether or not the start worked, so a failure's message shows.
  showState(d);
  // The timer runs only for an attempt that started.
  if (started) d.timer = g_timeout_add(kServiceMs, onService, &d);
}

void onConnect(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  if (d.connector->state() == MatchConnector::State::setUpArrived) {
    // This is the second press: it accepts the set-up and greys the button so the set-up cannot be
    // accepted twice; a later step reports connected.
    d.connector->accept();
    gtk_widget_set_sensitive(d.connect, FALSE);
    return;
  }
  startConnecting(d);
}

void onCancel(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  // Cancelling leaves the connector idle before the loop ends, and since accepted stays false
  // nothing is taken out.
  d.connector->cancel();
  finish(d, false);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  onCancel(nullptr, data);
  // Returning TRUE keeps GTK from destroying the window here; runOnlineDialog destroys it after
  // the loop.
  return TRUE;
}

// Ctrl-C, `kill` or a hang-up, also one that came before the dialog opened.
gboolean onQuitSignal(gint, GIOCondition, gpointer data) {
  onCancel(nullptr, data);
  return G_SOURCE_CONTINUE;  // removed with the dialog
}

// Choosing Join or Watch takes the typing to the code's field.
void onJoinChosen(GtkToggleButton* button, gpointer data) {
  if (gtk_toggle_button_get_active(button)) gtk_widget_grab_focus(static_cast<Dialog*>(data)->address);
}

GtkWidget* leftLabel(const char* text) {
  GtkWidget* label = gtk_label_new_with_mnemonic(text);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  return label;
}

}  // namespace

// A game type outside 0 to 2 falls back to 1, and the group size follows the preference for the
// water rule set or the one for the other rule set.
MatchSetUp hostSetUp(uint32_t seed) {
  MatchSetUp s;
  s.gameType = static_cast<uint8_t>(menuGameType >= 0 && menuGameType <= 2 ? menuGameType : 1);
  const RuleSet ruleSet = ruleSetForGameType(s.gameType);
  s.groupSize = static_cast<uint8_t>(ruleSet == RuleSet::water ? prefs.minGroupRuleSet1 : prefs.minGroupRuleSet2);
  s.difficulty = static_cast<uint8_t>(prefs.difficulty);
  s.scenery = static_cast<uint8_t>(prefs.scenery);
  s.seed = seed;
  return s;
}

bool runOnlineDialog(const OnlineRequest& request, OnlineConnection& out) {
  // When GTK cannot start, the function returns false and leaves out untouched.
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
  // The four choices share one radio group, the one started by the host choice.
  d.hostChoice = gtk_radio_button_new_with_mnemonic(nullptr, "_Host a match on UDP port");
  d.roomChoice = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(d.hostChoice),
                                                                "Host a _room: the other player joins by its code");
  d.joinChoice = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(d.hostChoice), "_Join");
  d.watchChoice = gtk_radio_button_new_with_mnemonic_from_widget(
      GTK_RADIO_BUTTON(d.hostChoice), "_Watch the match of that room instead (a room code, not an address)");
  d.port = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(d.port), std::to_string(request.port).c_str());
  d.address = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(d.address), "room code, or name or address[:port]");
  gtk_entry_set_width_chars(GTK_ENTRY(d.address), 34);
  gtk_entry_set_text(GTK_ENTRY(d.address), request.address.c_str());
  GtkWidget* serverLabel = leftLabel("_Server for rooms");
  d.server = gtk_entry_new();
  gtk_entry_set_placeholder_text(GTK_ENTRY(d.server), "your community's server: name[:port]");
  gtk_entry_set_text(GTK_ENTRY(d.server), loadRoomServer().address.c_str());
  gtk_label_set_mnemonic_widget(GTK_LABEL(serverLabel), d.server);
  d.delay = gtk_spin_button_new_with_range(0, kMaxInputDelay, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(d.delay), request.inputDelay);
  GtkWidget* delayLabel = leftLabel("Input _delay (frames; more is smoother on a slow link)");
  gtk_label_set_mnemonic_widget(GTK_LABEL(delayLabel), d.delay);
  d.code = gtk_label_new("");
  gtk_label_set_selectable(GTK_LABEL(d.code), TRUE);
  gtk_label_set_justify(GTK_LABEL(d.code), GTK_JUSTIFY_CENTER);
  // no_show_all keeps show_all from showing the code label; only showCode shows it.
  gtk_widget_set_no_show_all(d.code, TRUE);
  d.status = gtk_label_new("The host's game type, difficulty and scenery are played.\n"
                           "Each player uses the arrow keys, Space and the first gamepad.");
  gtk_label_set_xalign(GTK_LABEL(d.status), 0.0f);
  gtk_label_set_line_wrap(GTK_LABEL(d.status), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(d.status), 60);
  d.connect = gtk_button_new_with_mnemonic("_Connect");
  GtkWidget* cancel = gtk_button_new_with_label("Cancel");
  gtk_grid_attach(GTK_GRID(grid), d.hostChoice, 0, 0, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.port, 1, 0, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), d.roomChoice, 0, 1, 3, 1);
  gtk_grid_attach(GTK_GRID(grid), d.joinChoice, 0, 2, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.address, 1, 2, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), d.watchChoice, 0, 3, 3, 1);
  gtk_grid_attach(GTK_GRID(grid), serverLabel, 0, 4, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.server, 1, 4, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), delayLabel, 0, 5, 2, 1);
  gtk_grid_attach(GTK_GRID(grid), d.delay, 2, 5, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.code, 0, 6, 3, 1);
  gtk_grid_attach(GTK_GRID(grid), d.status, 0, 7, 3, 1);
  gtk_grid_attach(GTK_GRID(grid), cancel, 1, 8, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), d.connect, 2, 8, 1, 1);
  // The request picks hosting or joining as the starting choice.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(request.host ? d.hostChoice : d.joinChoice), TRUE);
  // Enter in any of these fields presses Connect, the window's default button.
  for (GtkWidget* entry : {d.port, d.address, d.server}) gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_widget_set_can_default(d.connect, TRUE);
  gtk_window_set_default(window, d.connect);
  g_signal_connect(d.joinChoice, "toggled", G_CALLBACK(onJoinChosen), &d);
  g_signal_connect(d.watchChoice, "toggled", G_CALLBACK(onJoinChosen), &d);
  g_signal_connect(d.connect, "clicked", G_CALLBACK(onConnect), &d);
  g_signal_connect(cancel, "clicked", G_CALLBACK(onCancel), &d);

  d.loop = g_main_loop_new(nullptr, FALSE);
  const int signalled = QuitSignalDescriptor();
  // The quit-signal descriptor is watched only when one exists.
  const guint watch = signalled >= 0 ? g_unix_fd_add(signalled, G_IO_IN, onQuitSignal, &d) : 0;
  gtk_widget_show_all(d.window);
  gtk_window_present(window);
  // connectNow starts the attempt before the loop runs, as if Connect had been pressed.
  if (request.connectNow) startConnecting(d);
  g_main_loop_run(d.loop);
  if (watch) g_source_remove(watch);
  g_main_loop_unref(d.loop);
  gtk_widget_destroy(d.window);
  while (gtk_events_pending()) gtk_main_iteration();
  // out is written only for an accepted connection, taken from whichever connector made it.
  if (d.accepted) out = d.connector->take();
  return d.accepted;
}
