#!/usr/bin/python3
"""relay_credentials.py HOST PORT CA CODE: asks the rendezvous server's
credentials service for relay credentials as a client of room CODE would,
checks the answer's layout and prints "PORT LIFETIME USER PASSWORD"."""
import os
import ssl
import struct
import sys
import time

import paho.mqtt.client as mqtt

host, port, ca, code = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
asker = struct.unpack(">Q", os.urandom(8))[0] | 1
topic = "vessa/room/%s/turn" % code
answers = []

client = mqtt.Client(protocol=mqtt.MQTTv311)
client.username_pw_set(code)
client.tls_set(ca_certs=ca, tls_version=ssl.PROTOCOL_TLS_CLIENT)
client.on_connect = lambda c, u, f, rc: c.subscribe("%s/%016x" % (topic, asker), qos=1)
client.on_subscribe = lambda c, u, m, g: c.publish(topic, b"VR\x01\x05" + struct.pack(">Q", asker), qos=1)
client.on_message = lambda c, u, m: answers.append(m.payload)
client.connect(host, port)
deadline = time.time() + 5
while not answers and time.time() < deadline:
    client.loop(timeout=0.1)
client.disconnect()
if not answers:
    sys.exit("relay_credentials: no answer")
body = answers[0]
if body[:4] != b"VR\x01\x06" or struct.unpack(">Q", body[4:12])[0] != asker:
    sys.exit("relay_credentials: a malformed answer")
lifetime, relay_port = struct.unpack(">IH", body[12:18])
n = body[18]
user = body[19:19 + n].decode()
m = body[19 + n]
password = body[20 + n:20 + n + m].decode()
if len(body) != 20 + n + m:
    sys.exit("relay_credentials: a malformed answer")
print(relay_port, lifetime, user, password)
