// The online dialog's way to meet by room code: the host opens a room on
// the rendezvous server and shows its code; the joiner types it. The two
// sides swap their addresses through the room, ICE finds a path between
// them (straight, through holes punched in both routers, or through the
// server's relay), and the match's handshake runs over that path as over
// a UDP port. Each step reads what it waits for without blocking.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/MatchConnector.h"
#include "app/RoomServerSetting.h"
#include "engine/KIceLink.h"
#include "engine/KMqttLink.h"
#include "engine/KPeerDescription.h"
#include "engine/KPortMapper.h"

class HostedRoom;
class RelayAccess;
class RoomGuest;
class RoomHost;
class RoundTripLink;

class RoomConnector : public MatchConnector {
 public:
  // How the rendezvous server is reached: the MQTT link, or a test's
  // in-memory server. Null with `error` set when it cannot even start.
  using BrokerConnect = std::function<std::unique_ptr<KBrokerLink>(const KBrokerSettings&, std::string& error)>;
  // How the host finds its home router to forward the player's port:
  // homeRouter, a test's fake, or none (null, or a null function).
  using RouterFinder = std::function<std::unique_ptr<KPortMapper>()>;

  explicit RoomConnector(BrokerConnect connect = connectMqtt, RouterFinder findRouter = nullptr);
  ~RoomConnector() override;
  static std::unique_ptr<KBrokerLink> connectMqtt(const KBrokerSettings& settings, std::string& error);
  static std::unique_ptr<KPortMapper> homeRouter();

  // Start hosting a room or joining one (`code` as the player typed it);
  // false (and idle) with message() saying why.
  bool host(const RoomServer& server, int inputDelay, const MatchSetUp& setUp, int64_t nowMs);
  bool join(const RoomServer& server, const std::string& code, int inputDelay, int64_t nowMs);
  // Join to watch the room's match: connected once a path to the host
  // works (take() then gives the link, no session). A room code only.
  bool watch(const RoomServer& server, const std::string& code, int64_t nowMs);

  State step(int64_t nowMs) override;
  void accept() override;
  void cancel() override;
  State state() const override { return state_; }
  const std::string& message() const override { return message_; }
  RollbackSession* session() override { return session_.get(); }
  OnlineConnection take() override;

  bool hosting() const { return host_; }
  bool watching() const { return watching_; }
  // Host: how many watch the room now.
  int watchers() const;
  // The room's code as players read it ("7KD-M2Q-9XF"), once the server
  // holds the room; empty before.
  const std::string& shownCode() const { return shownCode_; }
  // "path: punched, round trip 24 ms" once a path works.
  std::string pathText() const;
  // Host: what the router forwards to the player's path, once it answered:
  // "Your router forwards 81.2.3.4:51234 (UPnP) to this game."; empty when
  // not asked.
  const std::string& mappingText() const { return mappingText_; }

 private:
  enum class Stage { reachingServer, openingRoom, waitingForPlayer, gathering, asking, checking, handshake };

  bool start(const RoomServer& server, bool host, int inputDelay, int64_t nowMs);
  void setStage(Stage stage, int64_t nowMs);
  void fail(const std::string& why);
  void serviceBroker();
  void reachServer(int64_t nowMs);
  void hostSteps(int64_t nowMs);
  void joinSteps(int64_t nowMs);
  void gather(int64_t nowMs);
  // Host: asks the router for the player's port once, and waits a little
  // for the answer; true once `mine` holds what it gave.
  bool routerAnswered(KPeerDescription& mine, int64_t nowMs);
  void check(int64_t nowMs);
  void handshake(int64_t nowMs);
  // Host: the player who came goes; the room waits for the next.
  void dropPlayer(const std::string& why, int64_t nowMs);
  std::string serverName() const;

  State state_ = State::idle;
  Stage stage_ = Stage::reachingServer;
  std::string message_;
  bool host_ = false;
  bool watching_ = false;
  std::string code_;
  std::string shownCode_;
  uint64_t id_ = 0;
  std::string serverHost_;
  uint16_t serverPort_ = 0;
  KIceServers iceServers_;
  int inputDelay_ = 2;
  MatchSetUp setUp_;
  int64_t stageStartMs_ = 0;
  bool peerShown_ = false;
  int64_t shownRoundTrip_ = -1;
  std::string mappingText_;
  int64_t routerAskedMs_ = -1;

  BrokerConnect connect_;
  RouterFinder findRouter_;
  std::unique_ptr<KPortMapper> router_;  // looks for the router while the room waits
  std::unique_ptr<KBrokerLink> broker_;
  std::unique_ptr<RelayAccess> access_;
  // The host's room, open to watchers all along (room_ is its RoomHost).
  std::unique_ptr<HostedRoom> hosted_;
  RoomHost* room_ = nullptr;
  std::unique_ptr<RoomGuest> guest_;
  uint64_t playerId_ = 0;
  KPeerDescription remote_;
  std::unique_ptr<KIceLink> ice_;
  KIceLink* path_ = nullptr;  // the ICE link inside link_
  std::unique_ptr<RoundTripLink> link_;
  std::unique_ptr<RollbackSession> session_;
};

// What Join was given: a room code (nine code symbols, however written,
// also mistyped, so that the player hears what is wrong with it), or else
// a host's name or address (with a dot, a colon or brackets, localhost, or
// any other word, such as a machine's name on the local network).
bool joinsRoom(const std::string& typed);
