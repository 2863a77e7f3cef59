/*
 * Keeps the room server as "NAME VALUE" lines in online.txt, read and written through the
 * settings-file helpers. Loading parses the text into a RoomServer, saving writes only when the
 * value differs from the file, and remembering lays the non-empty parts of what it is given over
 * the saved setting.
 */
#include "app/RoomServerSetting.h"

#include <algorithm>
#include <sstream>

#include "app/SettingsFiles.h"

namespace {

constexpr const char* kFile = "online.txt";

// Only bytes below 0x20 fail; bytes from 0x80 up pass the unsigned test, so UTF-8 paths stay.
bool printable(const std::string& value) {
  return std::none_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

RoomServer roomServerFromText(const std::string& text) {
  RoomServer s;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splits at the first space: "server a b" gives the value "a b".
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string name = line.substr(0, space), value = line.substr(space + 1);
    if (!printable(value)) continue;
    // A later line with the same name replaces an earlier one.
    if (name == "server") s.address = value;
    else if (name == "server-ca") s.caFile = value;
  }
  return s;
}

std::string roomServerToText(const RoomServer& s) {
  std::string text;
  if (!s.address.empty()) text += "server " + s.address + "\n";
  if (!s.caFile.empty()) text += "server-ca " + s.caFile + "\n";
  return text;
}

RoomServer loadRoomServer() {
  std::string text;
  return readSettingsText(kFile, text) ? roomServerFromText(text) : RoomServer();
}

void saveRoomServer(const RoomServer& server) {
  // Rereads the file on each save so an unchanged setting leaves it untouched.
  if (!(server == loadRoomServer())) storeSettingsText(kFile, roomServerToText(server));
}

void rememberRoomServer(const RoomServer& given) {
  if (given.address.empty() && given.caFile.empty()) return;
  RoomServer server = loadRoomServer();
  // Given only a CA file, the saved address stays.
  if (!given.address.empty()) server.address = given.address;
  if (!given.caFile.empty()) server.caFile = given.caFile;
  saveRoomServer(server);
}
