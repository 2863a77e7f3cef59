// A home router for the port-mapping tests that answers from recorded
// texts: SSDP searches (239.255.255.250:1900, joined on the loopback), the
// device description and SOAP calls over HTTP on 127.0.0.1, and NAT-PMP on
// port 5351 of every address (the namespace's own). Meant for a network namespace of the test's own, where
// the loopback carries multicast. Serves on a thread of its own until it
// goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Datagram = std::vector<uint8_t>;

struct FakeGatewayScript {
  bool ssdp = false;                        // answer searches
  std::string location;                     // the answer's LOCATION; empty: this fake's description
  std::string description;                  // served for GET
  std::map<std::string, std::string> soap;  // SOAP action → whole HTTP answer
  bool stallHttp = false;                   // take connections and never answer
  // NAT-PMP: null leaves the port closed (the kernel refuses at once);
  // otherwise the datagrams sent back to each request (none: silence).
  std::function<std::vector<Datagram>(const Datagram& request)> natPmp;
};

struct SoapCall {
  std::string action;
  std::string body;
};

class FakeGateway {
 public:
  explicit FakeGateway(FakeGatewayScript script);
  ~FakeGateway();
  FakeGateway(const FakeGateway&) = delete;
  FakeGateway& operator=(const FakeGateway&) = delete;

  bool Ready() const { return ready_; }
  uint16_t HttpPort() const { return httpPort_; }
  std::vector<SoapCall> SoapCalls() const;
  std::vector<Datagram> NatPmpRequests() const;

 private:
  void serve();
  void answerSsdp();
  void answerNatPmp();
  bool answerHttp(int client, std::string& request);

  FakeGatewayScript script_;
  int ssdp_ = -1, http_ = -1, natPmp_ = -1, wake_[2] = {-1, -1};
  uint16_t httpPort_ = 0;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<SoapCall> calls_;
  std::vector<Datagram> natPmpRequests_;
  std::thread thread_;
};

// Recorded answers, as a router gives them.
std::string HttpAnswer(const std::string& status, const std::string& body);
std::string SoapAnswer(const std::string& action, const std::string& fields);
std::string SoapFault(int code, const std::string& description);
// An internet gateway's description with one WANIPConnection service at
// `controlUrl`.
std::string IgdDescription(const std::string& controlUrl);
// A UPnP router whose public address reads `external` and which grants
// every mapping.
FakeGatewayScript UpnpRouter(const std::string& external = "81.2.3.4");
// A NAT-PMP router: `address` to a public-address request, `mapping` to a
// mapping request, a plain acknowledgement to a removal.
FakeGatewayScript NatPmpRouter(std::vector<Datagram> address, std::vector<Datagram> mapping);
// NAT-PMP answers: the public address, and a UDP mapping.
Datagram NatPmpAddressAnswer(uint16_t result, const uint8_t (&address)[4]);
Datagram NatPmpMappingAnswer(uint16_t result, uint16_t privatePort, uint16_t publicPort, uint32_t lifetime);
