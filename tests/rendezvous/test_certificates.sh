#!/bin/bash
# test_certificates.sh DIR ADDRESS...: a throw-away certificate authority
# (DIR/ca.pem) and a server certificate for the addresses (DIR/server.pem,
# DIR/server.key), for test servers only.
set -euo pipefail
dir=$1
shift
sans=""
for a in "$@"; do
  if [[ $a =~ ^[0-9.]+$ || $a == *:* ]]; then sans+="${sans:+,}IP:$a"; else sans+="${sans:+,}DNS:$a"; fi
done
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=vessa-test-ca \
  -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=$1" \
  -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial -days 2 \
  -extfile <(printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\n' "$sans") -out "$dir/server.pem" 2>/dev/null
chmod 644 "$dir/server.key"  # read by the broker, which drops root
