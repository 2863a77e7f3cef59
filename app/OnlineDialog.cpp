#include "app/OnlineDialog.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "settings/Prefs.h"
#include "app/StartupDialog.h"
#include "engine/BuildId.h"
#include "engine/KSystem.h"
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
  bool shown = false;  // the joiner's set-up is on show
  OnlineConnection* out = nullptr;
};

void setStatus(Dialog& d, const std::string& text) { gtk_label_set_text(GTK_LABEL(d.status), text.c_str()); }

void stopConnecting(Dialog& d) {
  if (d.timer) g_source_remove(d.timer);
  d.timer = 0;
  d.out->session.reset();
  d.out->link.reset();
  gtk_button_set_label(GTK_BUTTON(d.connect), "Connect");
  gtk_widget_set_sensitive(d.connect, TRUE);
}

void finish(Dialog& d, bool accepted) {
  if (d.timer) g_source_remove(d.timer);
  d.timer = 0;
  d.accepted = accepted;
  g_main_loop_quit(d.loop);
}

gboolean onService(gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  RollbackSession& session = *d.out->session;
  d.out->link->Service(0);
  session.service(KClock::GetMilliseconds());
  if (session.ended() != SessionEnd::none) {
    std::string text = sessionEndMessage(session.ended());
    if (session.ended() == SessionEnd::versionMismatch)
      text += std::string("\n(yours: ") + BuildId() + ", theirs: " + session.peerBuildId() + ")";
    d.timer = 0;
    stopConnecting(d);
    setStatus(d, text);
    return G_SOURCE_REMOVE;
  }
  if (session.connected()) {
    finish(d, true);
    return G_SOURCE_REMOVE;
  }
  // The joiner reads the host's set-up and starts when ready; the network
  // stays served meanwhile.
  if (session.side() == 1 && session.setUpArrived() && !d.shown) {
    d.shown = true;
    setStatus(d, "The host's match:\n" + describeSetUp(session.setUp()));
    gtk_button_set_label(GTK_BUTTON(d.connect), "Start");
    gtk_widget_set_sensitive(d.connect, TRUE);
    gtk_widget_grab_focus(d.connect);
  }
  return G_SOURCE_CONTINUE;
}

void startConnecting(Dialog& d) {
  const bool host = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.hostChoice));
  std::string error;
  SessionSettings settings;
  settings.side = host ? 0 : 1;
  settings.buildId = BuildId();
  settings.acceptByHand = true;
  settings.inputDelay = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(d.delay));
  d.shown = false;
  if (host) {
    const long port = std::strtol(gtk_entry_get_text(GTK_ENTRY(d.port)), nullptr, 10);
    if (port < 1 || port > 65535) {
      setStatus(d, "The port is a number from 1 to 65535.");
      return;
    }
    d.out->link = KEnetLink::Listen(static_cast<uint16_t>(port), kMaxPacketBytes, error);
    if (d.out->link) setStatus(d, "Waiting for a player on UDP port " + std::to_string(port) + "...");
  } else {
    std::string name;
    uint16_t port = 0;
    const std::string text = gtk_entry_get_text(GTK_ENTRY(d.address));
    if (!KEnetLink::ParseAddress(text, kOnlinePort, name, port)) {
      setStatus(d, "Join: a host name or address, optionally with :PORT.");
      return;
    }
    d.out->link = KEnetLink::Connect(name, port, kMaxPacketBytes, error);
    if (d.out->link) setStatus(d, "Connecting to " + name + " port " + std::to_string(port) + "...");
  }
  if (!d.out->link) {
    setStatus(d, error);
    return;
  }
  d.out->session = std::make_unique<RollbackSession>(*d.out->link, settings);
  if (host) d.out->session->setHostSetUp(hostSetUp(KClock::GetMilliseconds()));
  gtk_widget_set_sensitive(d.connect, FALSE);
  d.timer = g_timeout_add(kServiceMs, onService, &d);
}

void onConnect(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  if (d.out->session && d.shown) {
    d.out->session->accept();
    gtk_widget_set_sensitive(d.connect, FALSE);
    return;
  }
  startConnecting(d);
}

void onCancel(GtkButton*, gpointer data) {
  Dialog& d = *static_cast<Dialog*>(data);
  stopConnecting(d);
  finish(d, false);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  onCancel(nullptr, data);
  return TRUE;
}

}  // namespace

bool parseOnlineArguments(int argc, const char* const* argv, OnlineRequest& request, std::string& error) {
  request = OnlineRequest();
  request.connectNow = true;
  const std::string option = argc >= 2 ? argv[1] : "";
  if (option == "--host" && argc <= 3) {
    request.host = true;
    if (argc == 3) {
      std::string ignored;
      if (!KEnetLink::ParseAddress(std::string("-:") + argv[2], kOnlinePort, ignored, request.port)) {
        error = std::string("bad port '") + argv[2] + "' (1 to 65535)";
        return false;
      }
    }
    return true;
  }
  if (option == "--join" && argc == 3) {
    request.host = false;
    request.address = argv[2];
    std::string name;
    uint16_t port = 0;
    if (!KEnetLink::ParseAddress(request.address, kOnlinePort, name, port)) {
      error = "bad address '" + request.address + "' (HOST or HOST:PORT)";
      return false;
    }
    return true;
  }
  error = "expected --host [PORT] or --join HOST[:PORT]";
  return false;
}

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

std::string describeSetUp(const MatchSetUp& s) {
  static const char* const kGameTypes[3] = {"Classic", "Pairs", "Flood"};
  static const char* const kDifficulties[3] = {"Easy", "Medium", "Hard"};
  std::string text = std::string("Game type: ") + kGameTypes[s.gameType % 3];
  if (ruleSetForGameType(s.gameType) != 0) text += ", groups of " + std::to_string(s.groupSize);
  text += std::string("\nDifficulty: ") + kDifficulties[s.difficulty % 3];
  text += "\nScenery: " + (s.scenery == 6 ? std::string("random") : std::to_string(s.scenery + 1));
  return text;
}

bool runOnlineDialog(const OnlineRequest& request, OnlineConnection& out) {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  Dialog d;
  d.out = &out;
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
  gtk_widget_show_all(d.window);
  gtk_window_present(window);
  if (request.connectNow) startConnecting(d);
  g_main_loop_run(d.loop);
  g_main_loop_unref(d.loop);
  gtk_widget_destroy(d.window);
  while (gtk_events_pending()) gtk_main_iteration();
  return d.accepted;
}
