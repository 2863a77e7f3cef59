#!/usr/bin/python3
"""idle_rooms.py HOST PORT CA COUNT SECONDS: holds COUNT rooms open on the
rendezvous server as idle hosts do (a TLS connection per room, named by its
code, a retained offer, a last message that clears it) for SECONDS, then
leaves; prints how many rooms were open."""
import os
import ssl
import struct
import sys
import time

import paho.mqtt.client as mqtt

host, port, ca, count, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
clients = []
for i in range(count):
    code = "R%08d" % i  # names only: the broker does not read codes
    topic = "vessa/room/%s/offer" % code
    offer = b"VR\x01\x01" + os.urandom(7) + b"\x01" + b"\x00\x00"
    c = mqtt.Client(protocol=mqtt.MQTTv5)
    c.username_pw_set(code)
    c.tls_set(ca_certs=ca, tls_version=ssl.PROTOCOL_TLS_CLIENT)
    c.will_set(topic, b"", qos=1, retain=True)
    c.connect(host, port, keepalive=60)
    c.loop_start()
    c.publish(topic, offer, qos=1, retain=True)
    clients.append(c)
time.sleep(seconds)
print(len(clients), "rooms open")
for c in clients:
    c.disconnect()
    c.loop_stop()
