/*
 * Runs the fake router. The constructor opens a loopback HTTP listener and, as the script asks,
 * the SSDP and NAT-PMP UDP sockets, then starts serve on its own thread. serve polls these sockets
 * and a wake pipe, buffers each HTTP client's request until answerHttp finds it whole, and hands
 * datagrams to answerSsdp or answerNatPmp. SOAP calls and NAT-PMP requests are recorded under
 * mutex_ for the test thread to copy out. The free functions build the recorded answers: HTTP and
 * SOAP texts, a gateway description, and NAT-PMP datagrams.
 */
#include "tests/net/FakeGateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kSsdpPort = 1900;
constexpr uint16_t kNatPmpPort = 5351;
// Bounds one client's buffered request; a client that sends more is closed unanswered.
constexpr size_t kMaxRequest = 64 * 1024;
// Connections beyond this many are accepted and closed at once.
constexpr size_t kMaxClients = 16;

// Returns -1 when the socket cannot be created or bound. SO_REUSEADDR lets a later gateway bind
// the same fixed port again.
int udpSocket(uint32_t address, uint16_t port) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (s >= 0) close(s);
    return -1;
  }
  return s;
}

// The value of header `name` (without the colon) in an HTTP or SSDP text.
std::string header(const std::string& text, const std::string& name) {
  // Headers are searched only after a CRLF, so the request or status line is never matched. The
  // name is compared without case and must be followed directly by a colon. Leading spaces of the
  // value are skipped and it runs to the next CRLF; a missing header gives an empty string.
  size_t at = 0;
  while ((at = text.find("\r\n", at)) != std::string::npos) {
    at += 2;
    if (strncasecmp(text.c_str() + at, name.c_str(), name.size()) == 0 && text[at + name.size()] == ':') {
      size_t from = at + name.size() + 1;
      while (from < text.size() && text[from] == ' ') ++from;
      return text.substr(from, text.find("\r\n", from) - from);
    }
  }
  return "";
}

}  // namespace

FakeGateway::FakeGateway(FakeGatewayScript script) : script_(std::move(script)) {
  // Any failed step returns with ready_ false and no thread started; the destructor still closes
  // whatever was opened.
  if (pipe(wake_) != 0) return;
  http_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (http_ < 0 || bind(http_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(http_, 8) != 0 ||
      getsockname(http_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
    return;
  httpPort_ = ntohs(a.sin_port);
  if (script_.ssdp) {
    // The socket binds every address on the fixed port and joins the multicast group on the
    // loopback interface.
    ssdp_ = udpSocket(INADDR_ANY, kSsdpPort);
    ip_mreq join{};
    inet_pton(AF_INET, "239.255.255.250", &join.imr_multiaddr);
    join.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    if (ssdp_ < 0 || setsockopt(ssdp_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) != 0) return;
  }
  if (script_.natPmp && (natPmp_ = udpSocket(INADDR_ANY, kNatPmpPort)) < 0) return;
  ready_ = true;
  // The thread starts only after every socket that serve reads has been set.
  thread_ = std::thread(&FakeGateway::serve, this);
}

FakeGateway::~FakeGateway() {
  if (thread_.joinable()) {
    // stop_ is set before the wake byte, so serve, once woken from poll, sees it at the loop's
    // check.
    stop_ = true;
    const char byte = 0;
    // A failed write is ignored; serve then still stops after its next 100 ms poll timeout.
    if (write(wake_[1], &byte, 1) != 1) {
    }
    thread_.join();
  }
  // Descriptors are closed only after the join, so serve never polls a closed one.
  for (int fd : {ssdp_, http_, natPmp_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

std::vector<SoapCall> FakeGateway::SoapCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy taken under the lock, because serve appends from its own thread.
  return calls_;
}

std::vector<Datagram> FakeGateway::NatPmpRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return natPmpRequests_;
}

void FakeGateway::serve() {
  struct Client {
    int fd;
    std::string request;
  };
  std::vector<Client> clients;
  while (!stop_) {
    // The poll set is rebuilt every round: the wake pipe at index 0, the server sockets up to
    // first, then one entry per client in order, so entry i belongs to clients[i - first].
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {http_, POLLIN, 0}};
    if (ssdp_ >= 0) fds.push_back({ssdp_, POLLIN, 0});
    if (natPmp_ >= 0) fds.push_back({natPmp_, POLLIN, 0});
    const size_t first = fds.size();
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    // A timeout or error just goes round again, so stop_ is rechecked at least every 100 ms.
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    // Index 0, the wake pipe, is skipped because it only serves to end poll's wait.
    for (size_t i = 1; i < first; ++i) {
      if ((fds[i].revents & POLLIN) == 0) continue;
      if (fds[i].fd == http_) {
        const int c = accept4(http_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0 && clients.size() < kMaxClients)
          clients.push_back({c, ""});
        else if (c >= 0)
          close(c);
      } else if (fds[i].fd == ssdp_) {
        answerSsdp();
      } else {
        answerNatPmp();
      }
    }
    for (size_t i = first; i < fds.size(); ++i) {
      // Any event counts, including hang-up or error, so recv then reports the closed peer as 0 or
      // -1.
      if (fds[i].revents == 0) continue;
      Client& c = clients[i - first];
      char buffer[4096];
      const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
      if (got > 0) c.request.append(buffer, static_cast<size_t>(got));
      // A client is dropped on end of stream or error, on an oversized request, or once answered.
      // Its fd is marked -1 and removal waits until after this loop, so client indices stay
      // matched to poll entries.
      if (got <= 0 || c.request.size() > kMaxRequest || answerHttp(c.fd, c.request)) {
        close(c.fd);
        c.fd = -1;
      }
    }
    clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                  clients.end());
  }
  // Clients still connected when serve stops are closed here.
  for (const Client& c : clients) close(c.fd);
}

void FakeGateway::answerSsdp() {
  char buffer[2048];
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t got = recvfrom(ssdp_, buffer, sizeof buffer - 1, 0, reinterpret_cast<sockaddr*>(&from), &size);
  if (got <= 0) return;
  const std::string search(buffer, static_cast<size_t>(got));
  // Only datagrams that start with M-SEARCH are answered; anything else is dropped.
  if (search.rfind("M-SEARCH", 0) != 0) return;
  // The search's ST is echoed in both ST and USN, so any search target finds this device.
  const std::string st = header(search, "ST");
  const std::string location =
      script_.location.empty() ? "http://127.0.0.1:" + std::to_string(httpPort_) + "/rootDesc.xml" : script_.location;
  const std::string answer = "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: " + st +
                             "\r\nUSN: uuid:00000000-0000-0000-0000-000000000001::" + st +
                             "\r\nEXT:\r\nSERVER: Linux UPnP/1.1 router/1\r\nLOCATION: " + location + "\r\n\r\n";
  // The reply goes by unicast to the searcher's own address and port.
  sendto(ssdp_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
}

void FakeGateway::answerNatPmp() {
  uint8_t buffer[64];
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t got = recvfrom(natPmp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
  if (got <= 0) return;
  // The request is recorded before the script runs, so it appears in NatPmpRequests even when
  // nothing is sent back.
  const Datagram request(buffer, buffer + got);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    natPmpRequests_.push_back(request);
  }
  // Each scripted datagram is sent back to the sender in order; an empty list leaves the request
  // unanswered.
  for (const Datagram& d : script_.natPmp(request))
    sendto(natPmp_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
}

// True once the request is whole and answered (or will never be).
bool FakeGateway::answerHttp(int client, std::string& request) {
  // An incomplete request returns false so serve keeps buffering. The request needs the blank line
  // and then Content-Length bytes of body after it; a missing Content-Length reads as 0.
  const size_t end = request.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  const size_t length = std::strtoul(header(request, "Content-Length").c_str(), nullptr, 10);
  if (request.size() < end + 4 + length) return false;
  // A stalled script never answers, so the client stays open until it closes or exceeds
  // kMaxRequest.
  if (script_.stallHttp) return false;
  std::string answer;
  // Any GET gets the description whatever its path; every other request is taken as a SOAP call.
  if (request.rfind("GET ", 0) == 0) {
    answer = HttpAnswer("200 OK", script_.description);
  } else {
    std::string action = header(request, "SOAPAction");
    // Keeps the part after '#', so "urn:...:WANIPConnection:1#AddPortMapping" becomes
    // AddPortMapping once the quotes are removed. With no '#', npos + 1 wraps to 0 and the whole
    // value stays.
    action = action.substr(action.find('#') + 1);
    action.erase(std::remove(action.begin(), action.end(), '"'), action.end());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The recorded body is everything after the blank line.
      calls_.push_back({action, request.substr(end + 4)});
    }
    const auto found = script_.soap.find(action);
    // Actions not in the script get UPnP fault 401, Invalid Action.
    answer = found != script_.soap.end() ? found->second : SoapFault(401, "Invalid Action");
  }
  // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE. The send result is
  // ignored because the connection closes either way.
  send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
  return true;
}

std::string HttpAnswer(const std::string& status, const std::string& body) {
  // Content-Length is the body's byte count, and Connection: close matches the fake closing each
  // connection after one answer.
  return "HTTP/1.1 " + status +
         "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

namespace {

std::string envelope(const std::string& body) {
  return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>" +
         body + "</s:Body></s:Envelope>\r\n";
}

}  // namespace

std::string SoapAnswer(const std::string& action, const std::string& fields) {
  // The response element is the action name plus "Response", in the WANIPConnection:1 namespace,
  // and wraps the given fields.
  return HttpAnswer("200 OK",
                    envelope("<u:" + action + "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">" +
                             fields + "</u:" + action + "Response>"));
}

std::string SoapFault(int code, const std::string& description) {
  // Status 500 with a UPnPError detail carrying the given code and description.
  return HttpAnswer("500 Internal Server Error",
                    envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                             "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                             std::to_string(code) + "</errorCode><errorDescription>" + description +
                             "</errorDescription></UPnPError></detail></s:Fault>"));
}

// The WANIPConnection service sits two devices deep, under WANDevice and WANConnectionDevice; only
// its control URL changes.
std::string IgdDescription(const std::string& controlUrl) {
  return "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion><device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1"
         "</deviceType><friendlyName>router</friendlyName><UDN>uuid:00000000-0000-0000-0000-000000000001</UDN>"
         "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><serviceList><service>"
         "<serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType><serviceId>"
         "urn:upnp-org:serviceId:WANCommonIFC1</serviceId><SCPDURL>/WANCfg.xml</SCPDURL><controlURL>/ctl/CmnIfCfg"
         "</controlURL><eventSubURL>/evt/CmnIfCfg</eventSubURL></service></serviceList><deviceList><device>"
         "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList><service>"
         "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType><serviceId>"
         "urn:upnp-org:serviceId:WANIPConn1</serviceId><SCPDURL>/WANIPCn.xml</SCPDURL><controlURL>" +
         controlUrl +
         "</controlURL><eventSubURL>/evt/IPConn</eventSubURL></service></serviceList></device></deviceList>"
         "</device></deviceList></device></root>\r\n";
}

FakeGatewayScript UpnpRouter(const std::string& external) {
  FakeGatewayScript s;
  s.ssdp = true;
  s.description = IgdDescription("/ctl/IPConn");
  s.soap["GetExternalIPAddress"] =
      SoapAnswer("GetExternalIPAddress", "<NewExternalIPAddress>" + external + "</NewExternalIPAddress>");
  // Both mapping actions answer with an empty success.
  s.soap["AddPortMapping"] = SoapAnswer("AddPortMapping", "");
  s.soap["DeletePortMapping"] = SoapAnswer("DeletePortMapping", "");
  return s;
}

FakeGatewayScript NatPmpRouter(std::vector<Datagram> address, std::vector<Datagram> mapping) {
  FakeGatewayScript s;
  s.natPmp = [address, mapping](const Datagram& request) -> std::vector<Datagram> {
    // A 2-byte request with opcode 0 asks for the public address, and a 12-byte request with
    // opcode 1 asks for a UDP mapping. Any other request gets no answer.
    if (request.size() == 2 && request[1] == 0) return address;
    if (request.size() != 12 || request[1] != 1) return {};
    // Bytes 8 to 11 hold the requested lifetime, and all zeros there marks a removal. A removal is
    // answered with success, the private port echoed from bytes 4 and 5, and zero public port and
    // lifetime.
    const bool removal = std::all_of(request.begin() + 8, request.end(), [](uint8_t b) { return b == 0; });
    if (removal) return {NatPmpMappingAnswer(0, static_cast<uint16_t>(request[4] << 8 | request[5]), 0, 0)};
    return mapping;
  };
  return s;
}

namespace {

// Writes big-endian, the byte order of NAT-PMP's fields.
void put16(Datagram& d, uint16_t v) {
  d.push_back(static_cast<uint8_t>(v >> 8));
  d.push_back(static_cast<uint8_t>(v));
}

void put32(Datagram& d, uint32_t v) {
  put16(d, static_cast<uint16_t>(v >> 16));
  put16(d, static_cast<uint16_t>(v));
}

}  // namespace

Datagram NatPmpAddressAnswer(uint16_t result, const uint8_t (&address)[4]) {
  // Version 0 and opcode 128, the answer to a public-address request.
  Datagram d = {0, 128};
  put16(d, result);
  put32(d, 1000);  // seconds since the router's start
  d.insert(d.end(), address, address + 4);
  return d;
}

Datagram NatPmpMappingAnswer(uint16_t result, uint16_t privatePort, uint16_t publicPort, uint32_t lifetime) {
  // Opcode 129 answers a UDP mapping request. It carries result, seconds since start, private
  // port, public port and lifetime, 16 bytes in all.
  Datagram d = {0, 129};
  put16(d, result);
  put32(d, 1000);
  put16(d, privatePort);
  put16(d, publicPort);
  put32(d, lifetime);
  return d;
}
